// Board scrolling aids: the floating buttons hide while the board moves, and
// five jumps bring a section header into view.
#pragma once

#include <memory>

#include "engine/ui.h"

class disappearOnScoll : public engine::Behaviour<disappearOnScoll> {
public:
    static constexpr const char* kTypeName = "disappearOnScoll";
    static void describe(engine::TypeBuilder<disappearOnScoll>& t);

    using ObjRef = std::shared_ptr<engine::ScreenObject>;
    ObjRef plus;
    ObjRef edit2;
    ObjRef edit;

    void update() override { Disappear(); }
    // Hides the three buttons while the board's scroll view has a velocity.
    void Disappear();
};

class jumpto : public engine::Behaviour<jumpto> {
public:
    static constexpr const char* kTypeName = "jumpto";
    static void describe(engine::TypeBuilder<jumpto>& t);

    using ObjRef = std::shared_ptr<engine::ScreenObject>;
    std::shared_ptr<engine::ScrollView> scrollRect;
    ObjRef rectTrans;
    ObjRef contentPanel;
    ObjRef targetLocalSpecialty;
    ObjRef targetTemple;
    ObjRef targetMonsterDrop;
    ObjRef targetWeekly;
    ObjRef targetBoss;

    // Part of the view's height by which the header lands above the view's pivot.
    static constexpr float kDivisor = 2.4f;

    void SnapToLocalSpecialty() { SnapTo(targetLocalSpecialty); }
    void SnapToTemple() { SnapTo(targetTemple); }
    void SnapToBoss() { SnapTo(targetBoss); }
    void SnapToLocalWeekly() { SnapTo(targetWeekly); }
    void SnapToMonsterDrop() { SnapTo(targetMonsterDrop); }

private:
    void SnapTo(const ObjRef& target);
};
