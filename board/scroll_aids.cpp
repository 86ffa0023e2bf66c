#include "board/scroll_aids.h"

#include <algorithm>

#include "navigation/menu_manager.h"

void disappearOnScoll::describe(engine::TypeBuilder<disappearOnScoll>& t) {
    t.field("plus", &disappearOnScoll::plus)
        .field("edit2", &disappearOnScoll::edit2)
        .field("edit", &disappearOnScoll::edit)
        .op("Disappear", &disappearOnScoll::Disappear);
}

void disappearOnScoll::Disappear() {
    if (!MenuManager::i || !MenuManager::i->DefaultMenu) return;
    auto view = MenuManager::i->DefaultMenu->getInChildren<engine::ScrollView>();
    if (!view) return;
    const engine::Vec2 v = view->velocity();
    const bool moving = v.x * v.x + v.y * v.y >= 1e-10f;
    for (auto* button : {&plus, &edit, &edit2})
        if (*button) (*button)->setActive(!moving);
}

void jumpto::describe(engine::TypeBuilder<jumpto>& t) {
    t.field("scrollRect", &jumpto::scrollRect)
        .field("rectTrans", &jumpto::rectTrans)
        .field("contentPanel", &jumpto::contentPanel)
        .field("targetLocalSpecialty", &jumpto::targetLocalSpecialty)
        .field("targetTemple", &jumpto::targetTemple)
        .field("targetMonsterDrop", &jumpto::targetMonsterDrop)
        .field("targetWeekly", &jumpto::targetWeekly)
        .field("targetBoss", &jumpto::targetBoss)
        .op("SnapToLocalSpecialty", &jumpto::SnapToLocalSpecialty)
        .op("SnapToTemple", &jumpto::SnapToTemple)
        .op("SnapToBoss", &jumpto::SnapToBoss)
        .op("SnapToLocalWeekly", &jumpto::SnapToLocalWeekly)
        .op("SnapToMonsterDrop", &jumpto::SnapToMonsterDrop);
}

void jumpto::SnapTo(const ObjRef& target) {
    if (!scrollRect || !contentPanel || !target) return;
    engine::ScreenObject* view = scrollRect->object();
    if (!view) return;
    // C - P + (0, H / 2.4) is where the content's pivot belongs in the view's
    // own coordinates (relative to the view's pivot), which puts the header
    // H / 2.4 above that pivot. The anchored position counts from the parent's
    // top-left corner instead, so the content moves by the difference.
    const engine::Vec2 C = view->toLocal(contentPanel->worldPosition());
    const engine::Vec2 P = view->toLocal(target->worldPosition());
    const float H = view->rect().size.y;
    const engine::Vec2 wanted{C.x - P.x, C.y - P.y + H / kDivisor};
    engine::Vec2 pos = contentPanel->rect().anchoredPosition + (wanted - C);
    // Stay within the scroll range when the content is the view's own content.
    if (scrollRect->content == contentPanel) pos.y = std::clamp(pos.y, 0.0f, scrollRect->maxScrollOffset());
    contentPanel->setAnchoredPosition(pos);
}
