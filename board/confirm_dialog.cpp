#include "board/confirm_dialog.h"

void ConfirmDialog::describe(engine::TypeBuilder<ConfirmDialog>& t) {
    t.field("onConfirm", &ConfirmDialog::onConfirm)
        .op("Open", &ConfirmDialog::Open)
        .op("Cancel", &ConfirmDialog::Cancel)
        .op("Confirm", &ConfirmDialog::Confirm);
}

void ConfirmDialog::Open() {
    if (object()) object()->setActive(true);
}

void ConfirmDialog::Cancel() {
    if (object()) object()->setActive(false);
}

void ConfirmDialog::Confirm() {
    // Only an open dialog confirms: a stray call cannot run the action.
    if (!object() || !object()->activeInHierarchy()) return;
    object()->setActive(false);
    engine::Event actions = onConfirm;  // the action may rebuild or end the run
    engine::invoke(actions);
}
