// A confirmation overlay: opened by a control, it runs its bindings only when
// the player confirms, so a destructive action never follows a single tap.
#pragma once

#include "engine/ui.h"

class ConfirmDialog : public engine::Behaviour<ConfirmDialog> {
public:
    static constexpr const char* kTypeName = "ConfirmDialog";
    static void describe(engine::TypeBuilder<ConfirmDialog>& t);

    engine::Event onConfirm;

    void Open();     // shows the overlay
    void Cancel();   // hides it, nothing else
    void Confirm();  // hides it, then runs onConfirm
};
