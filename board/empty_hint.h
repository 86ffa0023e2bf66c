// Shows a short hint on the board while nothing is tracked and no goal is set.
#pragma once

#include <memory>

#include "engine/ui.h"

class EmptyBoardHint : public engine::Behaviour<EmptyBoardHint> {
public:
    static constexpr const char* kTypeName = "EmptyBoardHint";
    static void describe(engine::TypeBuilder<EmptyBoardHint>& t);

    std::shared_ptr<engine::ScreenObject> hint;

    void update() override;
};
