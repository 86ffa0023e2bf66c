// A number of a form being edited, with − / + and, where it has one, a field
// to type it: a goal's levels and talents in the goal editor, an owned
// character's or weapon's in the roster's sheet. The stepper belongs to the
// nearest component above it that holds numbers (SteppedNumbers); `value`
// names its number there (level, phase, talent0, …).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/ui.h"

// What a form gives its steppers: the number `value` names, its range, and
// what follows a change (the other numbers move, the form checks and redraws).
class SteppedNumbers {
public:
    virtual std::int32_t* slot(const std::string& value) = 0;
    virtual std::pair<std::int32_t, std::int32_t> range(const std::string& value) const = 0;
    virtual void changed(const std::string& value) = 0;
    virtual void refuse(const std::string& message) = 0;  // a typed number was not used: why

protected:
    ~SteppedNumbers() = default;
};

class NumberStepper : public engine::Behaviour<NumberStepper> {
public:
    static constexpr const char* kTypeName = "NumberStepper";
    static void describe(engine::TypeBuilder<NumberStepper>& t);

    std::string value;
    std::shared_ptr<engine::Text> display;
    std::shared_ptr<engine::InputField> input;

    void Minus();
    void Plus();
    void Typed();  // the input field's text: digits only, within its character limit
    void show(std::int32_t v);

    // Every stepper below `form` shows its number.
    static void showAll(engine::ScreenObject& form, SteppedNumbers& numbers);

private:
    SteppedNumbers* numbers() const;
    void step(std::int32_t by);
};
