/*
 * Connects the buttons and text field of one number to the form that owns it. The stepper keeps no
 * number itself: each action looks up the form, asks it for the slot and range, writes through the
 * pointer and then reports the change. Redrawing after an accepted change is left to the form's
 * changed().
 */
#include "goals/number_stepper.h"

#include <algorithm>

void NumberStepper::describe(engine::TypeBuilder<NumberStepper>& t) {
    t.field("value", &NumberStepper::value)
        .field("display", &NumberStepper::display)
        .field("input", &NumberStepper::input)
        .op("Minus", &NumberStepper::Minus)
        .op("Plus", &NumberStepper::Plus)
        .op("Typed", &NumberStepper::Typed);
}

// The search starts at the parent and climbs, so the nearest holder wins. The cast goes across
// from component to SteppedNumbers, which is not itself a component type.
SteppedNumbers* NumberStepper::numbers() const {
    for (auto* o = object() ? object()->parent() : nullptr; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* n = dynamic_cast<SteppedNumbers*>(c.get())) return n;
    return nullptr;
}

// At a limit the number stays put, but changed() is still called.
void NumberStepper::step(std::int32_t by) {
    auto* form = numbers();
    auto* v = form ? form->slot(value) : nullptr;
    if (!v) return;
    auto [lo, hi] = form->range(value);
    *v = std::clamp(*v + by, lo, hi);
    form->changed(value);
}

void NumberStepper::Minus() { step(-1); }
void NumberStepper::Plus() { step(1); }

void NumberStepper::Typed() {
    auto* form = numbers();
    auto* v = form ? form->slot(value) : nullptr;
    if (!v || !input) return;
    const std::string& text = input->text();
    // For empty or blank text both positions are npos; digits is then false and the loop never
    // starts.
    std::size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    bool digits = b != std::string::npos;
    std::int64_t n = 0;
    // The cap keeps a long run of digits from overflowing: 12345678 goes 123456, 1000000, 1000000.
    for (std::size_t k = b; digits && k <= e; ++k) {
        if (text[k] < '0' || text[k] > '9') digits = false;
        else n = std::min<std::int64_t>(n * 10 + (text[k] - '0'), 1'000'000);
    }
    auto [lo, hi] = form->range(value);
    if (auto why = input->overLimit()) {
        form->refuse(*why);
    } else if (!digits) {
        form->refuse("Type a number with digits only.");
    } else if (n < lo || n > hi) {
        form->refuse("Type a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ".");
    } else {
        *v = static_cast<std::int32_t>(n);
        form->changed(value);
        return;
    }
    show(*v);  // the refused text goes; the number stays as it was
}

void NumberStepper::show(std::int32_t v) {
    auto s = std::to_string(v);
    if (display) display->setText(s);
    if (input) input->setText(s);
}

// Visits the form itself and then everything below it. A stepper whose name has no slot is left as
// it is.
void NumberStepper::showAll(engine::ScreenObject& form, SteppedNumbers& numbers) {
    if (auto s = form.get<NumberStepper>())
        if (auto* v = numbers.slot(s->value)) s->show(*v);
    for (auto& c : form.children()) showAll(*c, numbers);
}
