/*
 * Holds three independent interface behaviours: a button that reports clicks, a switch between two
 * animations, and a grid that sizes and places its children. The buttons share one static click
 * event, so a handler hears a click on any of them and is not told which. The grid works in a
 * fixed order: it settles rows and columns, derives the cell size from them, then places the
 * children.
 */
#include "navigation/view_behaviours.h"

#include <algorithm>
#include <cmath>

// ---- MenuButton ----

MenuButton::ClickEvent MenuButton::OnClick;

// Ids count upwards and are not handed out again after a removal, so removing the same id twice
// does no harm.
MenuButton::ClickEvent::Id MenuButton::ClickEvent::add(ClickHandler handler) {
    handlers_.emplace_back(++last_, std::move(handler));
    return last_;
}

void MenuButton::ClickEvent::remove(Id id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

// Runs over a copy, so a handler may add or remove handlers while the event is raised. One removed
// during the round still runs in it; one added waits for the next.
void MenuButton::ClickEvent::raise() const {
    auto handlers = handlers_;
    for (auto& [id, handler] : handlers)
        if (handler) handler();
}

void MenuButton::describe(engine::TypeBuilder<MenuButton>& t) {
    t.field("OnHover", &MenuButton::OnHover).field("ScrollRectParent", &MenuButton::ScrollRectParent);
}

// A scroll view found among the parents replaces the assigned one; otherwise the field is left
// alone.
void MenuButton::awake() {
    if (auto scroll = object()->getInParent<engine::ScrollView>()) ScrollRectParent = scroll;
}

// Must match the cases in onPointer: a kind handled there needs its bit here.
std::uint32_t MenuButton::pointerKinds() const {
    return engine::PointerEnter | engine::PointerExit | engine::PointerUp | engine::BeginDrag | engine::Drag |
           engine::EndDrag;
}

void MenuButton::onPointer(engine::PointerKind kind, const engine::PointerEvent& event) {
    switch (kind) {
        case engine::PointerEnter: OnHover = true; break;
        case engine::PointerExit: OnHover = false; break;
        case engine::PointerUp:
            // A release counts as a click only while the pointer is over the button, so sliding
            // off before letting go cancels it.
            if (OnHover && !OnClick.empty()) OnClick.raise();
            break;
        case engine::BeginDrag:
        case engine::Drag:
        case engine::EndDrag:
            // Drags are passed on so that a list still scrolls when the drag begins on a button.
            // The reference can outlive the scroll view, hence the destroyed() test.
            if (ScrollRectParent && !ScrollRectParent->destroyed()) ScrollRectParent->onPointer(kind, event);
            break;
        default: break;
    }
}

// ---- ToggleAnimation ----

void ToggleAnimation::describe(engine::TypeBuilder<ToggleAnimation>& t) {
    t.field("animator", &ToggleAnimation::animator)
        .field("entryAnimation", &ToggleAnimation::entryAnimation)
        .field("exitAnimation", &ToggleAnimation::exitAnimation)
        .field("objectt", &ToggleAnimation::objectt)
        .op("toggleAnimation", &ToggleAnimation::toggleAnimation);
}

void ToggleAnimation::start() {
    if (auto a = get<engine::Animator>()) animator = a;
}

// Looks the animator up again on each call, so one added or replaced after start is used.
void ToggleAnimation::toggleAnimation(bool newValue) {
    animator = get<engine::Animator>();
    world().log(newValue ? "True" : "False");
    // An object without an animator has nothing to play.
    if (animator) animator->play(newValue ? entryAnimation : exitAnimation);
}

// ---- FlexibleGridLayout ----

void FlexibleGridLayout::describe(engine::TypeBuilder<FlexibleGridLayout>& t) {
    t.inherit<engine::LayoutGroup>()
        .field("fitType", &FlexibleGridLayout::fitType)
        .field("rows", &FlexibleGridLayout::rows)
        .field("columns", &FlexibleGridLayout::columns)
        .field("cellSize", &FlexibleGridLayout::cellSize)
        .field("spacing", &FlexibleGridLayout::spacing)
        .field("fitX", &FlexibleGridLayout::fitX)
        .field("fitY", &FlexibleGridLayout::fitY);
}

namespace {

std::int32_t ceilToInt(float x) { return static_cast<std::int32_t>(std::ceil(x)); }

// ⌈n / d⌉; a count of zero or less leaves nothing to divide into.
std::int32_t ceilDiv(std::int32_t n, std::int32_t d) { return d > 0 ? ceilToInt(float(n) / float(d)) : 0; }

}  // namespace

void FlexibleGridLayout::calculateLayoutInputVertical() {
    engine::LayoutGroup::calculateLayoutInputHorizontal();
    if (!object()) return;
    const auto n = static_cast<std::int32_t>(object()->childCount());  // hidden children count too

    const bool square = fitType == FitType::Uniform || fitType == FitType::Width || fitType == FitType::Height;
    if (square) {
        fitX = true;
        fitY = true;
        // Starts from the smallest square that holds n children: 5 gives 3 by 3.
        rows = columns = ceilToInt(std::sqrt(float(n)));
    }
    // Trims the unused lines. With 5 children, Width keeps 3 columns and needs 2 rows. Uniform
    // does the same, then derives the columns from the new row count, again 3. FixedColumns takes
    // its columns as given: 10 children in 4 columns make 3 rows.
    if (fitType == FitType::Uniform || fitType == FitType::Width || fitType == FitType::FixedColumns)
        rows = ceilDiv(n, columns);
    if (fitType == FitType::Uniform || fitType == FitType::Height || fitType == FitType::FixedRows)
        columns = ceilDiv(n, rows);

    // Without a row and a column there is no cell to size or fill.
    if (rows < 1 || columns < 1) return;

    const engine::Vec2 size = object()->rect().size;
    const float c = float(columns), r = float(rows);
    // Shares out what spacing and padding leave. A width of 340 with 3 columns, spacing 10 and
    // padding 10 on both sides gives (340 - 20 - 20) / 3 = 100. Without fitX the set width stands.
    if (fitX)
        cellSize.x = size.x / c - (spacing.x / c) * (c - 1) - float(paddingLeft) / c - float(paddingRight) / c;
    if (fitY)
        cellSize.y = size.y / r - (spacing.y / r) * (r - 1) - float(paddingTop) / r - float(paddingBottom) / r;

    // Fills row by row. With those numbers, index 4 lands in row 1, column 1, at x = 10 + 100 + 10
    // = 120. The early return above guarantees columns is at least 1 for the division.
    for (std::size_t i = 0; i < rectChildren_.size(); ++i) {
        const auto row = static_cast<std::int32_t>(i) / columns;
        const auto column = static_cast<std::int32_t>(i) % columns;
        const float x = spacing.x * float(column) + cellSize.x * float(column) + float(paddingLeft);
        const float y = spacing.y * float(row) + cellSize.y * float(row) + float(paddingTop);
        setChildAlongAxis(*rectChildren_[i], 0, x, cellSize.x);
        setChildAlongAxis(*rectChildren_[i], 1, y, cellSize.y);
    }
}
