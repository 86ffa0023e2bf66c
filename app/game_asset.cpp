#include "app/game_asset.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <unordered_set>

#include "app/app_run.h"
#include "app/plan_keeper.h"
#include "app/stored_keys.h"
#include "board/open_panel.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "board/tracking_undo.h"
#include "browsers/list_order.h"
#include "catalogue/catalogue.h"
#include "goals/material_view.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

GameAsset* GameAsset::i = nullptr;

void GameAsset::describe(engine::TypeBuilder<GameAsset>& t) {
    // The quoted names are what outside data uses to reach these members, so a rename here has to
    // be matched there. The op entries at the end are the methods that can be invoked by name.
    // panelListTemp is left out and so cannot be filled this way.
    t.field("GameMaster", &GameAsset::GameMaster)
        .field("VerticalLayout", &GameAsset::VerticalLayout)
        .field("WeaponLayout", &GameAsset::WeaponLayout)
        .field("WeaponLayoutScroll", &GameAsset::WeaponLayoutScroll)
        .field("CharacterLayout", &GameAsset::CharacterLayout)
        .field("CharacterLayoutSelection", &GameAsset::CharacterLayoutSelection)
        .field("MaterialSelectionWeaponLayoutScroll", &GameAsset::MaterialSelectionWeaponLayoutScroll)
        .field("MaterialToAscendWeaponLayout", &GameAsset::MaterialToAscendWeaponLayout)
        .field("MaterialToAscendCharacterLayout", &GameAsset::MaterialToAscendCharacterLayout)
        .field("MaterialLayout", &GameAsset::MaterialLayout)
        .field("star", &GameAsset::star)
        .field("Element_Cryo", &GameAsset::Element_Cryo)
        .field("Element_Dendro", &GameAsset::Element_Dendro)
        .field("Element_Electro", &GameAsset::Element_Electro)
        .field("Element_Geo", &GameAsset::Element_Geo)
        .field("Element_Hydro", &GameAsset::Element_Hydro)
        .field("Element_Pyro", &GameAsset::Element_Pyro)
        .field("Element_Anemo", &GameAsset::Element_Anemo)
        .field("editImage", &GameAsset::editImage)
        .field("anemoSigilCost", &GameAsset::anemoSigilCost)
        .field("geoSigilCost", &GameAsset::geoSigilCost)
        .field("masterLessStardust", &GameAsset::masterLessStardust)
        .field("masterLessStarglitterCost", &GameAsset::masterLessStarglitterCost)
        .field("moraCost", &GameAsset::moraCost)
        .field("AddButton", &GameAsset::AddButton)
        .field("WeaponSelected", &GameAsset::WeaponSelected)
        .field("CharacterSelected", &GameAsset::CharacterSelected)
        .field("selectedForSelectionWeapon", &GameAsset::selectedForSelectionWeapon)
        .field("selectedForSelectionCharacter", &GameAsset::selectedForSelectionCharacter)
        .field("weaponPrefabIsToChangeObjectToAscend", &GameAsset::weaponPrefabIsToChangeObjectToAscend)
        .field("SelectedObjectList", &GameAsset::SelectedObjectList)
        .field("selectedPanel", &GameAsset::selectedPanel)
        .field("MondayLayout", &GameAsset::MondayLayout)
        .field("TuesdayLayout", &GameAsset::TuesdayLayout)
        .field("WednesdayLayout", &GameAsset::WednesdayLayout)
        .field("ThursdayLayout", &GameAsset::ThursdayLayout)
        .field("FridayLayout", &GameAsset::FridayLayout)
        .field("SaturdayLayout", &GameAsset::SaturdayLayout)
        .field("SundayLayout", &GameAsset::SundayLayout)
        .field("MondayLayoutScroll", &GameAsset::MondayLayoutScroll)
        .field("TuesdayLayoutScroll", &GameAsset::TuesdayLayoutScroll)
        .field("WednesdayLayoutScroll", &GameAsset::WednesdayLayoutScroll)
        .field("ThursdayLayoutScroll", &GameAsset::ThursdayLayoutScroll)
        .field("FridayLayoutScroll", &GameAsset::FridayLayoutScroll)
        .field("SaturdayLayoutScroll", &GameAsset::SaturdayLayoutScroll)
        .field("SundayLayoutScroll", &GameAsset::SundayLayoutScroll)
        .field("BossMaterial", &GameAsset::BossMaterial)
        .field("TempleMaterial", &GameAsset::TempleMaterial)
        .field("MonsterMaterial", &GameAsset::MonsterMaterial)
        .field("LocalSpecialtyMaterial", &GameAsset::LocalSpecialtyMaterial)
        .field("nbTimeOpened", &GameAsset::nbTimeOpened)
        .field("nbPanelCreated", &GameAsset::nbPanelCreated)
        .field("version", &GameAsset::version)
        .field("panelList", &GameAsset::panelList)
        .field("materialList", &GameAsset::materialList)
        .field("savedMaterialList", &GameAsset::savedMaterialList)
        .field("characterList", &GameAsset::characterList)
        .field("weaponList", &GameAsset::weaponList)
        .op("CheckNumberPanelCreated", &GameAsset::CheckNumberPanelCreated)
        .op("DeleteAll", &GameAsset::DeleteAll)
        .op("die", &GameAsset::die);
}

const GameAsset::ObjRef& GameAsset::dayLayout(int d) const {
    // The order must stay Monday first, as the index is the weekday. An index out of range is
    // clamped, not rejected: -1 gives Monday and 7 gives Sunday.
    const ObjRef* all[] = {&MondayLayout,   &TuesdayLayout, &WednesdayLayout, &ThursdayLayout,
                           &FridayLayout,   &SaturdayLayout, &SundayLayout};
    return *all[std::clamp(d, 0, 6)];
}

const GameAsset::ObjRef& GameAsset::dayLayoutScroll(int d) const {
    // Same order and clamping as dayLayout, so one index picks a list and its matching wrapper.
    const ObjRef* all[] = {&MondayLayoutScroll,   &TuesdayLayoutScroll, &WednesdayLayoutScroll,
                           &ThursdayLayoutScroll, &FridayLayoutScroll,  &SaturdayLayoutScroll,
                           &SundayLayoutScroll};
    return *all[std::clamp(d, 0, 6)];
}

engine::ScreenObject* GameAsset::headerFor(const GameMaterial& m) const {
    // The order of the tests decides when several flags are set: a boss material that is also a
    // local specialty goes below the boss header. A material with none of the three flags falls
    // through to the monster header. The result is null if that header was not assigned.
    if (m.bossMaterial) return BossMaterial.get();
    if (m.templeMaterial) return TempleMaterial.get();
    if (m.localSpecialty) return LocalSpecialtyMaterial.get();
    return MonsterMaterial.get();
}

void GameAsset::awake() { engine::claimInstance(i, *this); }

void GameAsset::onDestroy() {
    // The callback registered in start() captures this object, so it has to be withdrawn before
    // the object goes away.
    if (PlanKeeper::i) PlanKeeper::i->stopListening(*this);
    engine::releaseInstance(i, *this);
}

bool GameAsset::countFromPlan(GameMaterial& copy) {
    auto key = materialKey(copy);
    if (key.empty() || !PlanKeeper::i || !AppRun::current().planData().material(key)) return false;
    auto have = static_cast<std::int32_t>(PlanKeeper::i->plan().have(key));
    if (copy.currentQuantity == have) return false;
    copy.currentQuantity = have;
    copy.maxQuantity = std::max(copy.maxQuantity, have);
    return true;
}

// The board panels showing these copies draw their count and need again. A
// rebuilt copy's panelList entry is the panel it had before (destroyed), so
// the live panels are found on the board.
void GameAsset::redrawCounts(const std::unordered_set<const GameMaterial*>& copies) {
    if (copies.empty() || !VerticalLayout) return;
    for (auto& c : VerticalLayout->children())
        if (auto p = c->pendingDestroy() ? nullptr : c->get<Panel>(); p && copies.count(p->material.get())) p->GenerateQuantity();
    // The edit screen's have and need.
    if (auto* menus = MenuManager::i; menus && menus->PanelEditMenu)
        for (auto& c : menus->PanelEditMenu->children())
            if (auto p = c->pendingDestroy() ? nullptr : c->get<Panel>(); p && copies.count(p->material.get())) {
                if (p->quantity) p->quantity->setText(std::to_string(p->material->currentQuantity));
                if (p->quantityMax) p->quantityMax->setText(std::to_string(p->material->maxQuantity));
            }
}

// The copy whose edit screen is open; null when none is.
GameMaterial* GameAsset::editedCopy() const {
    auto* menus = MenuManager::i;
    if (!menus || !menus->PanelEditMenu || !menus->PanelEditMenu->activeInHierarchy() || !selectedPanel) return nullptr;
    return selectedPanel->material.get();
}

// A count changed in the plan (a + on a panel or the edit screen, crafting, a
// goal's list): every copy of those materials on the board shows it, the one
// changed first included.
void GameAsset::adoptCounts(const std::vector<std::string>& materials) {
    if (!PlanKeeper::i) return;
    std::unordered_set<const GameMaterial*> shown;
    for (auto& copy : savedMaterialList) {
        if (!copy) continue;
        auto key = materialKey(*copy);
        if (key.empty() || std::find(materials.begin(), materials.end(), key) == materials.end()) continue;
        if (countFromPlan(*copy)) changed_ = true;
        shown.insert(copy.get());
    }
    // A material view opened for the goals shows a copy of its own.
    if (auto* edited = editedCopy(); edited && !shown.count(edited)) {
        auto key = materialKey(*edited);
        if (std::find(materials.begin(), materials.end(), key) != materials.end() && countFromPlan(*edited))
            shown.insert(edited);
    }
    redrawCounts(shown);
}

void GameAsset::start() {
    if (PlanKeeper::i)
        PlanKeeper::i->listen(*this, [this](const planner::Change& c) {
            auto* edited = editedCopy();
            const auto before = edited ? edited->currentQuantity : 0;
            adoptCounts(c.materials);
            // Told before typing over another open copy's count (a clash is told by the keeper).
            auto clashed = [&] {
                return std::find(c.clashed.begin(), c.clashed.end(), materialKey(*edited)) != c.clashed.end();
            };
            if (c.elsewhere && edited && edited->currentQuantity != before && !clashed())
                if (auto* system = world().platform().system)
                    system->notify("The count of " + edited->materialName +
                                   " was changed in another window where Farm Planner is open: it is " +
                                   std::to_string(edited->currentQuantity) + " now.");
        });
    weaponPrefabIsToChangeObjectToAscend = false;
    selectedForSelectionWeapon = true;
    selectedForSelectionCharacter = true;

    const engine::Collator* collator = world().platform().collator;
    order::byText(weaponList, [](const auto& w) { return w->weaponName; }, collator);
    order::stable(weaponList, [](const auto& a, const auto& b) { return a->stars < b->stars; });
    order::byText(materialList, [](const auto& m) { return m->materialName; }, collator);
    order::stable(materialList, [](const auto& a, const auto& b) { return a->stars < b->stars; });
    order::byText(characterList, [](const auto& c) { return c->displayName; }, collator);
    order::stable(characterList, [](const auto& a, const auto& b) {
        return static_cast<int>(a->characterElement) < static_cast<int>(b->characterElement);
    });
    order::byText(characterList, [](const auto& c) { return c->stars; }, collator);

    auto& store = AppRun::current().store();
    if (store.hasKey(kTimesOpenedKey)) nbTimeOpened = store.getInt(kTimesOpenedKey, nbTimeOpened);
    if (nbTimeOpened < INT32_MAX) nbTimeOpened += 1;
    store.setInt(kTimesOpenedKey, nbTimeOpened);
    if (store.hasKey(kBatchesKey)) nbPanelCreated = store.getInt(kBatchesKey, nbPanelCreated);

    // Restore the board from the stored tracked list.
    if (loadTrackedList())
        if (auto pc = get<PanelConstructor>()) pc->RestoreSavedMaterialList();
}

namespace {
// A tracked copy holds what its catalogue record holds: a rating of the
// catalogue's range, a few weekdays, the catalogue's monsters. A stored record
// beyond that was not written by the app (damaged or edited storage), and
// building it would take without bound: a star picture per point of rating, a
// day panel per weekday entry, a picture per monster.
constexpr std::int32_t kMaxStars = 5;
constexpr std::size_t kMaxDays = 7;

// The fields that say which material a record is; a record without them
// ({} or a name alone) would be a blank panel.
std::string missingIdentity(const engine::Json& j) {
    if (!j.is_object()) return {};  // the decoder names the kind
    // The first field that is absent or null is reported, so {"objectName": "x"} yields: no
    // "materialName". An empty text still passes.
    for (const char* field : {"objectName", "materialName", "materialImage"})
        if (!j.contains(field) || j[field].is_null()) return std::string("no \"") + field + "\"";
    return {};
}

std::string storedCopyProblem(const GameMaterial& m, const Catalogue& catalogue) {
    // The limits themselves are allowed: 0 to 5 stars and seven weekday entries pass, while 6
    // stars or eight entries are refused. The first problem found is the one returned.
    if (m.stars < 0 || m.stars > kMaxStars) return "star rating " + std::to_string(m.stars) + " is out of range";
    if (m.dayTimeList.size() > kMaxDays) return std::to_string(m.dayTimeList.size()) + " weekday entries";
    if (m.droppedByMonster.size() > catalogue.monsters.size())
        return std::to_string(m.droppedByMonster.size()) + " monsters";
    return {};
}
}  // namespace

std::shared_ptr<GameMaterial> GameAsset::readStoredCopy(const engine::Json& record, const Catalogue& catalogue,
                                                       const engine::AssetLibrary& assets) {
    // Identity is checked on the raw record, before decoding, so that a bare record is refused for
    // the field it lacks. The limits come afterwards because they need the decoded material.
    if (auto missing = missingIdentity(record); !missing.empty()) throw engine::LoadError(missing);
    auto m = decodeMaterial(record, catalogue, assets);
    if (auto problem = storedCopyProblem(*m, catalogue); !problem.empty()) throw engine::LoadError(problem);
    return m;
}

bool GameAsset::loadTrackedList() {
    auto& store = AppRun::current().store();
    // An absent key leaves savedMaterialList as it was; from here on it is replaced.
    if (!store.hasKey(kTrackedListKey)) return false;
    auto list = store.getList(kTrackedListKey);
    savedMaterialList.clear();
    if (!list) return true;  // present but unreadable: set aside by the store, start empty
    const auto& run = AppRun::current();
    bool damaged = false;
    for (std::size_t n = 0; n < list->size(); ++n) {
        // Each record is tried alone, so one bad entry costs only itself: of five records with the
        // one at index 2 damaged, four are kept and the log names material 2.
        try {
            savedMaterialList.push_back(readStoredCopy((*list)[n], run.catalogue(), run.assets()));
        } catch (const engine::LoadError& e) {
            world().log("Stored material " + std::to_string(n) + " cannot be read: " + e.what());
            damaged = true;
        }
    }
    // Keep the whole stored list aside so that the next save loses nothing.
    if (damaged) store.setAside(kTrackedListKey, "some stored materials cannot be read");
    // The inventory holds each material's one count (read before this list);
    // the stored needs stay as they were written.
    if (PlanKeeper::i)
        for (auto& copy : savedMaterialList) {
            auto key = materialKey(*copy);
            // A copy without a key has no inventory entry to follow, so its stored count stands.
            if (key.empty()) continue;
            copy->currentQuantity = static_cast<std::int32_t>(PlanKeeper::i->plan().have(key));
        }
    return true;
}

void GameAsset::takeUp() {
    auto& store = AppRun::current().store();
    if (!store.changedElsewhere(kTrackedListKey)) return;
    auto base = engine::SaveStore::parseList(store.view(kTrackedListKey));
    store.takeUp(kTrackedListKey);
    const auto stored = store.view(kTrackedListKey);
    // Absent there: a full reset, an empty board.
    auto theirs = stored ? store.getList(kTrackedListKey) : std::optional<engine::Json>(engine::Json::array());
    if (!theirs) {  // unreadable there (kept aside): this run's board is written
        changed_ = true;
        return;
    }
    // The board's shape: its copies as this build writes them (a stored record
    // read and written again), without their counts, which are the plan's.
    const auto& run = AppRun::current();
    auto shape = [&](engine::Json list) {
        for (auto& r : list) {
            try {
                r = encodeMaterial(*readStoredCopy(r, run.catalogue(), run.assets()));
            } catch (const engine::LoadError&) {
            }
            if (r.is_object()) r.erase("currentQuantity");
        }
        return list;
    };
    engine::Json mine = engine::Json::array();
    for (auto& m : savedMaterialList) mine.push_back(encodeMaterial(*m));
    const auto mineShape = shape(mine), theirShape = shape(*theirs);
    const auto baseShape = shape(base ? *base : engine::Json::array());
    changed_ = true;  // written at the next save where it differs from the stored list
    if (theirShape == mineShape || theirShape == baseShape) return;
    // The same copies on all three sides, needs changed: merged copy by copy,
    // in place (a need changed on both sides is the stored one's).
    auto needless = [](engine::Json list) {
        for (auto& r : list)
            if (r.is_object()) r.erase("maxQuantity");
        return list;
    };
    if (needless(mineShape) == needless(theirShape) && needless(baseShape) == needless(theirShape)) {
        std::vector<std::string> lost;
        std::unordered_set<const GameMaterial*> changed;
        auto need = [](const engine::Json& r) { return r.value("maxQuantity", 0); };
        for (std::size_t k = 0; k < savedMaterialList.size(); ++k) {
            auto& copy = *savedMaterialList[k];
            const int b = need(baseShape[k]), m = need(mineShape[k]), t = need(theirShape[k]);
            if (m == t || t == b) continue;
            if (m != b) lost.push_back(copy.materialName);
            copy.maxQuantity = std::max(t, copy.currentQuantity);
            changed.insert(&copy);
        }
        redrawCounts(changed);
        if (!lost.empty())
            if (auto* system = world().platform().system)
                system->notify("Farm Planner is open in another window too, and the need of " + lost.front() +
                               (lost.size() > 1 ? " and others" : "") +
                               " changed there at the same time, so it now shows what was stored there. Your change here "
                               "was not saved: make it again if you still want it.");
        return;
    }
    // The other copy's board: this run's copies where they are the same
    // (panels, the edit screen and undo refer to them), the counts the plan's.
    std::multimap<std::string, std::shared_ptr<GameMaterial>> own;
    for (std::size_t k = 0; k < savedMaterialList.size(); ++k) own.emplace(mineShape[k].dump(), savedMaterialList[k]);
    std::vector<std::shared_ptr<GameMaterial>> board;
    bool damaged = false;
    for (std::size_t k = 0; k < theirs->size(); ++k) {
        std::shared_ptr<GameMaterial> copy;
        if (auto it = own.find(theirShape[k].dump()); it != own.end()) {
            copy = it->second;
            own.erase(it);
        } else {
            try {
                copy = readStoredCopy((*theirs)[k], run.catalogue(), run.assets());
            } catch (const engine::LoadError& e) {
                world().log("Stored material " + std::to_string(k) + " cannot be read: " + e.what());
                damaged = true;
                continue;
            }
        }
        countFromPlan(*copy);
        board.push_back(std::move(copy));
    }
    if (damaged) store.setAside(kTrackedListKey, "some stored materials cannot be read");
    const auto edited = selectedPanel ? selectedPanel->material : nullptr;
    const auto viewForGoals = materialViewIsForGoals(edited.get()) ? selectedPanel : nullptr;
    if (TrackingUndo::i) TrackingUndo::i->withdraw();
    savedMaterialList = std::move(board);
    if (PanelConstructor::i) PanelConstructor::i->rebuildBoard();
    // The edit screen shows its copy's new panel, or closes when the copy left
    // the board; a view for the goals stays as it is.
    selectedPanel = viewForGoals;
    for (auto& p : panelList)
        if (edited && p && p->material == edited) selectedPanel = p;
    auto* menus = MenuManager::i;
    const bool editing = menus && menus->PanelEditMenu && menus->PanelEditMenu->activeSelf();
    auto* system = world().platform().system;
    if (editing && !selectedPanel) {
        menus->LoadDefaultMenu();
        if (system && edited)
            system->notify(edited->materialName + " was stopped being tracked in another window where Farm Planner is open.");
    }
    if (mineShape != baseShape && system)
        system->notify("Farm Planner is open in another window too, and your board was changed there at the same time, so it "
                       "now shows the board stored there. Your last change to the board here was not saved: make it again "
                       "if you still want it.");
}

void GameAsset::saveTrackedList() {
    AppRun::current().takeUpOtherCopies();
    // The text is the array's dump, made of each record's own dump.
    std::unordered_map<const GameMaterial*, SavedText> kept;
    kept.reserve(savedMaterialList.size());
    std::string text = "[";
    for (auto& m : savedMaterialList) {
        auto it = kept.find(m.get());
        if (it == kept.end()) {
            auto old = savedText_.find(m.get());
            if (old != savedText_.end() && *old->second.as == *m) it = kept.emplace(m.get(), std::move(old->second)).first;
            else it = kept.emplace(m.get(), SavedText{std::make_shared<const GameMaterial>(*m), encodeMaterial(*m).dump()}).first;
            assert(it->second.text == encodeMaterial(*m).dump());
        }
        if (text.size() > 1) text += ',';
        text += it->second.text;
    }
    text += ']';
    savedText_ = std::move(kept);
    AppRun::current().store().setListText(kTrackedListKey, text);
}

void GameAsset::keepStoredText(const GameMaterial& copy, std::shared_ptr<const GameMaterial> as) {
    auto it = savedText_.find(&copy);
    if (it != savedText_.end() && *it->second.as == copy) return;
    assert(as && *as == copy);
    savedText_.insert_or_assign(&copy, SavedText{std::move(as), encodeMaterial(copy).dump()});
}

// The board's panels by material name, in board order: small, read by
// nothing, and never in the way of the tracked list.
void GameAsset::savePanelNames() {
    engine::Json names = engine::Json::array();
    for (auto& p : panelList)
        if (p && p->material) names.push_back(p->material->objectName);
    AppRun::current().store().setListIfRoom(kPanelListKey, names);
}

std::string GameAsset::materialKey(const GameMaterial& copy) {
    if (!copy.materialImage) return {};
    const std::string& id = copy.materialImage->id;
    // The 9 is the length of "material/", so an id of "material/iron" gives "iron". An id with
    // another prefix gives an empty key, which callers treat as having no inventory count.
    return id.rfind("material/", 0) == 0 ? id.substr(9) : std::string();
}

// The other copies follow through the plan's change (adoptCounts).
void GameAsset::shareCount(const GameMaterial& changed) {
    const std::string key = materialKey(changed);
    if (!key.empty() && PlanKeeper::i) PlanKeeper::i->setHave(key, changed.currentQuantity);
}

void GameAsset::update() {
    if (!changed_ || world().pending(saveTask_)) return;
    saveTask_ = world().after(*this, 0, engine::TimeBase::Frame, [this] {
        saveIfChanged();  // nothing when saved meanwhile (a pause, the plan's save)
        if (PlanKeeper::i) PlanKeeper::i->store();  // the counts with the copies that show them
    });
}

void GameAsset::saveIfChanged() {
    if (!changed_) return;
    changed_ = false;
    saveTrackedList();
}

void GameAsset::CheckNumberPanelCreated() {
    std::int32_t before = nbPanelCreated;
    nbPanelCreated = before == INT32_MAX ? before : before + 1;
    // The test uses the count before the increase, so the tutorial opens when it goes from 0 to 1.
    // DeleteAll does not reset this count, so emptying the board does not bring the tutorial back.
    if (before == 0 && MenuManager::i && MenuManager::i->TutoMenu) MenuManager::i->TutoMenu->setActive(true);
    AppRun::current().store().setInt(kBatchesKey, nbPanelCreated);
}

// A restored board counts as a batch; an empty one is none. Only the player's
// own first batch shows the tutorial.
void GameAsset::countRestoredBatch() {
    if (savedMaterialList.empty()) return;
    // With a stored count of 0 and a restored board, the count becomes 1 here, so the next
    // CheckNumberPanelCreated sees 1 and leaves the tutorial closed.
    nbPanelCreated = nbPanelCreated == INT32_MAX ? nbPanelCreated : nbPanelCreated + 1;
    AppRun::current().store().setInt(kBatchesKey, nbPanelCreated);
}

void GameAsset::saveState() {
    changed_ = false;
    auto& store = AppRun::current().store();
    store.setInt(kTimesOpenedKey, nbTimeOpened);
    store.setInt(kBatchesKey, nbPanelCreated);
    saveTrackedList();
}

// Until start() has read the stored state, this run holds nothing of its own:
// saving then would overwrite the stored board and counters with empty ones
// (a page hidden or closed before its first frame).
void GameAsset::onPause(bool pauseStatus) {
    // Only going into pause saves; the call on resuming, with false, does nothing.
    if (pauseStatus && started() && !erased_) saveState();
}

// After a full reset nothing is saved: the next run starts as a first one.
void GameAsset::onQuit() {
    if (started() && !erased_) saveState();
}

void GameAsset::DeleteAll() {
    if (PanelConstructor::i) PanelConstructor::i->FinishRestore();
    if (TrackingUndo::i) TrackingUndo::i->withdraw();
    auto& store = AppRun::current().store();
    if (store.hasKey(kOldPanelListKey)) store.deleteKey(kOldPanelListKey);
    if (store.hasKey(kOlderPanelListKey)) store.deleteKey(kOlderPanelListKey);
    savedMaterialList.clear();
    panelList.clear();
    saveTrackedList();
    savePanelNames();
    if (auto open = get<OpenPanel>()) open->RedoPanelList();
}

void GameAsset::die() {
    auto& store = AppRun::current().store();
    // AppRun uses the same key test to decide firstStart(), so once these keys are gone the next
    // run counts as a first one.
    store.deleteKeys(isOwnStoredKey);
    // This has to be set before quit() is called, since onQuit would otherwise write the counters
    // and the list back.
    erased_ = true;
    nbTimeOpened = 0;
    nbPanelCreated = 0;
    savedMaterialList = {};
    if (auto* sys = world().platform().system) sys->quit();
}

void die::start() {
    if (object()) object()->setActive(false);
}
