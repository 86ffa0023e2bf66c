// The board's aids: today's weekday header, the section jumps and the
// floating buttons that step aside while the board moves.
#include <gtest/gtest.h>

#include "app/game_asset.h"
#include "app/game_day.h"
#include "board/panel_day.h"
#include "board/scroll_aids.h"
#include "hosts/native/native_host.h"

namespace {

const engine::Color kGreen{0, 255, 0, 255};
const engine::Color kTeal{124, 201, 197, 255};
const char* const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

struct BoardAids : ::testing::Test {
    NativeHost host;
    void SetUp() override {
        host.clock.setDate(2021, 1, 20);  // a Wednesday
        host.launch();
    }
    GameAsset& ga() { return *GameAsset::i; }
    PanelDay& header(const std::string& day) { return *host.require(day + "Header").get<PanelDay>(); }
    void showAllWeekdays() {
        for (int d = 0; d < 7; ++d) ga().dayLayoutScroll(d)->setActive(true);
    }
    // The three colours a header shows, when they agree.
    std::optional<engine::Color> colour(const std::string& day) {
        auto& h = header(day);
        engine::Color c = h.dayText->color();
        if (h.imageElement1->color() != c || h.imageElement2->color() != c) return std::nullopt;
        return c;
    }
    std::string greenDays() {
        std::string out;
        for (auto* d : kDays)
            if (colour(d) == kGreen) out += std::string(out.empty() ? "" : " ") + d;
        return out;
    }
};

}  // namespace

TEST_F(BoardAids, TodaysHeaderIsGreenAndTheOthersPaleTeal) {
    showAllWeekdays();
    host.frame();
    EXPECT_EQ(greenDays(), "Wednesday");
    for (auto* d : kDays) {
        if (std::string(d) != "Wednesday") {
            EXPECT_EQ(colour(d), kTeal) << d;
        }
    }
    // Today in words too, and first in the weekly plan, the week following it.
    auto order = [&] {
        std::string out;
        for (auto& c : host.require("WeeklySection").children())
            if (c->name().find("LayoutScroll") != std::string::npos) out += c->name().substr(0, 3) + " ";
        return out;
    };
    EXPECT_EQ(host.text("WednesdayHeader/DayText"), "Wednesday \u00b7 Today");
    EXPECT_EQ(host.text("TuesdayHeader/DayText"), "Tuesday");
    EXPECT_EQ(order(), "Wed Thu Fri Sat Sun Mon Tue ");

    // The highlight follows the game day, which turns at 04:00, in the next frame.
    host.clock.setDate(2021, 1, 21, 3, 59, 59);
    host.frame();
    EXPECT_EQ(greenDays(), "Wednesday") << "local midnight is not the turn";
    host.clock.setDate(2021, 1, 21, 4, 0, 0);
    host.frame();
    EXPECT_EQ(greenDays(), "Thursday");
    EXPECT_EQ(colour("Wednesday"), kTeal);
    EXPECT_EQ(host.text("WednesdayHeader/DayText"), "Wednesday");
    EXPECT_EQ(order(), "Thu Fri Sat Sun Mon Tue Wed ");
    host.clock.setDate(2021, 1, 24);
    host.frame();
    EXPECT_EQ(greenDays(), "Sunday");

    // At a fixed offset: 22:00 on a UTC device is 06:00 Monday at UTC+8.
    host.clock.setDate(2021, 1, 24, 22, 0);
    host.frame();
    EXPECT_EQ(greenDays(), "Sunday");
    GameDay::i->setFixedOffset(8 * 60);
    host.frame();
    EXPECT_EQ(greenDays(), "Monday");
}

TEST_F(BoardAids, OnlyExactDayNamesAreColoured) {
    showAllWeekdays();
    host.frame();
    const engine::Color untouched{9, 9, 9, 255};
    for (const char* name : {"wednesday", "Wed", "WEDNESDAY", " Wednesday", ""}) {
        SCOPED_TRACE(name);
        auto& h = header("Monday");
        h.day = name;
        h.dayText->setColor(untouched);
        h.imageElement1->setColor(untouched);
        h.imageElement2->setColor(untouched);
        host.frame();
        EXPECT_EQ(colour("Monday"), untouched);
    }
    // Two headers naming the same day are both green on it.
    header("Friday").day = "Wednesday";
    host.frame();
    EXPECT_EQ(greenDays(), "Wednesday Friday");
}

TEST_F(BoardAids, AHiddenHeaderKeepsItsLastColour) {
    host.frame();  // every wrapper hidden: nothing painted yet
    EXPECT_EQ(header("Wednesday").dayText->color(), (engine::Color{0, 0, 0, 255}));
    showAllWeekdays();
    host.frame();
    ga().WednesdayLayoutScroll->setActive(false);
    host.clock.setDate(2021, 1, 21);
    host.frame();
    EXPECT_EQ(colour("Wednesday"), kGreen);
    EXPECT_EQ(colour("Thursday"), kGreen);
}

namespace {
// Lays the board out as a host would: the view, a long content and the headers in it.
struct JumpRig {
    engine::ScreenObject& view;
    engine::ScreenObject& content;
    engine::ScrollView& scroll;
    jumpto& jump;
    JumpRig(NativeHost& host, float viewHeight)
        : view(host.require("BoardScroll")),
          content(host.require("VerticalLayout")),
          scroll(*view.get<engine::ScrollView>()),
          jump(*host.require("JumpBar").get<jumpto>()) {
        view.setSize({390, viewHeight});
        content.setSize({390, 5000});
        place(host.require("BossMaterial"), 0);
        place(host.require("TempleMaterial"), 2000);
        place(host.require("MonsterMaterial"), 4900);
    }
    // A 40-high header whose top is `top` below the content's top.
    static void place(engine::ScreenObject& header, float top) {
        header.setRect({{195, -(top + 20)}, {390, 40}, {0.5f, 0.5f}});
    }
    engine::Vec2 fromViewPivot(const std::string& path, NativeHost& host) {
        return view.toLocal(host.require(path).worldPosition());
    }
};
}  // namespace

TEST_F(BoardAids, AJumpBringsTheHeaderToAFixedPlaceInTheView) {
    for (float h : {1200.0f, 600.0f}) {
        SCOPED_TRACE(h);
        JumpRig rig(host, h);
        rig.scroll.setScrollOffset(300);
        rig.jump.SnapToTemple();
        // The header's centre sits H / 2.4 above the view's centre (500 for 1200).
        EXPECT_FLOAT_EQ(rig.fromViewPivot("TempleMaterial", host).y, h / 2.4f);
        EXPECT_FLOAT_EQ(rig.fromViewPivot("TempleMaterial", host).x, 0);
        EXPECT_FLOAT_EQ(rig.scroll.scrollOffset(), 2020 - h / 2 + h / 2.4f);
        // Again: the header moved with the content, so nothing changes.
        rig.jump.SnapToTemple();
        EXPECT_FLOAT_EQ(rig.scroll.scrollOffset(), 2020 - h / 2 + h / 2.4f);
    }
}

TEST_F(BoardAids, JumpsStayWithinTheScrollRange) {
    JumpRig rig(host, 1200);
    rig.scroll.setScrollOffset(900);
    host.tap("JumpBar/JumpBoss");
    EXPECT_FLOAT_EQ(rig.scroll.scrollOffset(), 0);
    host.tap("JumpBar/JumpMonsterDrop");
    EXPECT_FLOAT_EQ(rig.scroll.scrollOffset(), 5000 - 1200);
    host.tap("JumpBar/JumpTemple");
    EXPECT_FLOAT_EQ(rig.scroll.scrollOffset(), 2020 - 600 + 500);
    // Back to the top with the floating control.
    host.tap("FloatingButtons/edit2");
    EXPECT_FLOAT_EQ(rig.scroll.scrollOffset(), 0);
}

TEST_F(BoardAids, FloatingButtonsHideWhileTheBoardMoves) {
    auto& view = *host.require("BoardScroll").get<engine::ScrollView>();
    host.require("VerticalLayout").setSize({390, 5000});
    const char* buttons[] = {"FloatingButtons/plus", "FloatingButtons/edit", "FloatingButtons/edit2", "AddButton"};
    for (auto* b : buttons) EXPECT_TRUE(host.shown(b)) << b;

    view.setVelocity({0, 1500});  // a flick
    host.frame();
    for (auto* b : buttons) EXPECT_FALSE(host.shown(b)) << b;
    int frames = 0;
    while (view.velocity() != engine::Vec2{} && frames < 2000) {
        for (auto* b : buttons) ASSERT_FALSE(host.shown(b)) << b << " at frame " << frames;
        host.frame();
        ++frames;
    }
    ASSERT_GT(frames, 10);  // it coasted
    host.frame();
    for (auto* b : buttons) EXPECT_TRUE(host.shown(b)) << b;

    // A tiny residual velocity still counts as moving.
    view.setVelocity({0, 1e-4f});
    host.require("FloatingButtons").get<disappearOnScoll>()->Disappear();
    EXPECT_FALSE(host.shown("FloatingButtons/edit"));
}

TEST_F(BoardAids, TheAddButtonStaysHiddenOffTheBoard) {
    host.tap("AddButton");
    host.frames(3);
    EXPECT_FALSE(host.shown("AddButton"));
    EXPECT_FALSE(host.shown("FloatingButtons/edit"));
}
