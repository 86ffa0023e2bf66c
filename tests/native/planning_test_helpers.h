// A launched app with helpers to build single cards through the real builders
// and to read the catalogue containers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_asset.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "browsers/character_panel.h"
#include "browsers/material_panel.h"
#include "browsers/weapon_panel.h"
#include "hosts/native/native_host.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

namespace planningtest {

using Names = std::vector<std::string>;

// Launches the app on the native host before each test and gives short access to its singletons,
// catalogue and pictures. The card helpers hand a record to the app's own constructors and return
// the last child of the layout they fill. The name helpers read a container back in child order,
// without children already marked for destruction. The last helpers track materials without taps
// and control how far the list builds have come.
struct AppFixture : ::testing::Test {
    NativeHost host;
    void SetUp() override { host.launch(); }

    // Looked up on every call and not cached, so the helpers still work after a test launches the
    // app again. References a test kept from the earlier run do not follow.
    GameAsset& ga() { return *GameAsset::i; }
    MenuManager& mm() { return *MenuManager::i; }
    engine::ScreenObject& master() { return *ga().GameMaster; }
    const Catalogue& catalogue() { return host.app().catalogue(); }
    std::shared_ptr<GameMaterial> material(const std::string& n) { return catalogue().material(n); }
    std::shared_ptr<GameCharacter> character(const std::string& n) { return catalogue().character(n); }
    std::shared_ptr<GameWeapon> weapon(const std::string& n) { return catalogue().weapon(n); }
    const engine::Picture* picture(const std::string& id) { return host.app().assets().picture(id); }
    std::string current() { return mm().CurrentMenu ? mm().CurrentMenu->name() : ""; }

    // Children of a container that stay after this frame.
    static std::vector<engine::ScreenObject*> live(const std::shared_ptr<engine::ScreenObject>& container) {
        std::vector<engine::ScreenObject*> out;
        for (auto& c : container->children())
            if (!c->pendingDestroy()) out.push_back(c.get());
        return out;
    }
    static engine::ScreenObject& last(const std::shared_ptr<engine::ScreenObject>& container) {
        // Needs a container with at least one child, and does not skip children marked for
        // destruction as live() does.
        return *container->children().back();
    }

    engine::ScreenObject& materialCard(const std::string& n) {
        auto builder = master().get<MaterialPanelConstructor>();
        builder->material = material(n);
        builder->CreateMaterialPanel();
        return last(ga().MaterialLayout);
    }
    engine::ScreenObject& materialBox(const std::string& n, bool characterUse) {
        master().get<MaterialPanelConstructor>()->CreateMaterialBoxByMaterial(material(n), characterUse);
        return last(characterUse ? ga().MaterialToAscendCharacterLayout : ga().MaterialToAscendWeaponLayout);
    }
    // Built into the container the current menu chooses.
    engine::ScreenObject& characterCard(const std::string& n) {
        auto& selection = ga().CharacterLayoutSelection;
        // The child count tells where the card went: if it grew, the card is in the selection
        // layout, otherwise it is looked up in CharacterLayout.
        std::size_t before = selection->childCount();
        CharacterPanelConstructor::i->character = character(n);
        CharacterPanelConstructor::i->CreateCharacterPanel();
        return selection->childCount() > before ? last(selection) : last(ga().CharacterLayout);
    }
    engine::ScreenObject& weaponCard(const std::string& n, bool goal = false) {
        auto builder = master().get<WeaponPanelConstrutor>();
        builder->gameWeapon = weapon(n);
        if (goal) builder->CreateWeaponPanelForPanelGoal();
        else builder->CreateWeaponPanel();
        return last(ga().WeaponLayout);
    }

    // Material names of the cards in a container, in order.
    Names materialNames(const std::shared_ptr<engine::ScreenObject>& container) {
        Names out;
        // Children without a MaterialPanel, such as the alert label, are skipped. weaponNames()
        // and characterNames() have no such check and need a card in every live child.
        for (auto* c : live(container))
            if (auto p = c->get<MaterialPanel>()) out.push_back(p->material->objectName);
        return out;
    }
    Names weaponNames() {
        Names out;
        for (auto* c : live(ga().WeaponLayout)) out.push_back(c->get<WeaponPanel>()->gameWeapon->objectName);
        return out;
    }
    Names characterNames(const std::shared_ptr<engine::ScreenObject>& container) {
        Names out;
        for (auto* c : live(container)) out.push_back(c->get<CharacterPanel>()->Character->objectName);
        return out;
    }

    // Tracks materials directly (a board panel each) and clears the selection.
    void track(const Names& names) {
        // The entries are components and need an object to sit on. One temporary holder carries
        // them until the panels are built.
        auto holder = host.world().create("TrackHolder");
        for (auto& n : names) {
            auto entry = holder->add<ObjectSelection>();
            entry->gameMaterial = material(n);
            // A misspelt name ends the test here and is named in the message, before an entry
            // without a material reaches the panel builder.
            if (!entry->gameMaterial) throw std::runtime_error("no material " + n);
            ga().SelectedObjectList.push_back(entry);
        }
        PanelConstructor::i->CreatePanelByList();
        // Cleared before the holder goes, so that no entry of a destroyed object stays selected.
        ga().SelectedObjectList.clear();
        host.world().destroy(holder.get());
        host.frame();
    }

    // The next list build draws 0: it builds every card at once.
    void immediateBuild() { host.random.scriptedInts = {0}; }
    // Frames enough for a list build to put its last card in place.
    void finishBuilds() {
        // The longest of the three lists decides, so the wait is enough whichever list is being
        // built.
        std::size_t longest = std::max({ga().materialList.size(), ga().weaponList.size(), ga().characterList.size()});
        host.wait(cards::kFirstPaintPause);
        // The division drops the remainder, and the two extra frames cover it. If 8 cards went in
        // per frame, 100 cards would give 12, need 13 and get 14.
        host.frames(int(longest / cards::kCardsPerFrame) + 2);
    }
};

inline std::shared_ptr<ObjectSelection> entryOf(engine::ScreenObject& card) { return card.get<ObjectSelection>(); }

}  // namespace planningtest
