// The application state: catalogue lists, tracked materials, live panels, the
// selection, the board's containers and headers, shared pictures, and the
// persisted counters. Reached everywhere as GameAsset::i.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/records.h"
#include "engine/ui.h"

class Catalogue;
namespace engine {
class AssetLibrary;
}
class Panel;
class ObjectSelection;

class GameAsset : public engine::Behaviour<GameAsset> {
public:
    static constexpr const char* kTypeName = "GameAsset";
    static void describe(engine::TypeBuilder<GameAsset>& t);
    static GameAsset* i;

    using ObjRef = std::shared_ptr<engine::ScreenObject>;

    ObjRef GameMaster;
    std::vector<std::shared_ptr<Panel>> panelList;
    std::vector<std::shared_ptr<Panel>> panelListTemp;
    std::vector<std::shared_ptr<GameMaterial>> materialList;
    std::vector<std::shared_ptr<GameMaterial>> savedMaterialList;
    std::vector<std::shared_ptr<GameCharacter>> characterList;
    std::vector<std::shared_ptr<GameWeapon>> weaponList;
    ObjRef VerticalLayout;
    ObjRef WeaponLayout, WeaponLayoutScroll;
    ObjRef CharacterLayout, CharacterLayoutSelection;
    ObjRef MaterialSelectionWeaponLayoutScroll;
    ObjRef MaterialToAscendWeaponLayout, MaterialToAscendCharacterLayout;
    ObjRef MaterialLayout;
    ObjRef star;
    const engine::Picture* Element_Cryo = nullptr;
    const engine::Picture* Element_Dendro = nullptr;
    const engine::Picture* Element_Electro = nullptr;
    const engine::Picture* Element_Geo = nullptr;
    const engine::Picture* Element_Hydro = nullptr;
    const engine::Picture* Element_Pyro = nullptr;
    const engine::Picture* Element_Anemo = nullptr;
    const engine::Picture* editImage = nullptr;
    const engine::Picture* anemoSigilCost = nullptr;
    const engine::Picture* geoSigilCost = nullptr;
    const engine::Picture* masterLessStardust = nullptr;
    const engine::Picture* masterLessStarglitterCost = nullptr;
    const engine::Picture* moraCost = nullptr;
    ObjRef AddButton;
    std::shared_ptr<GameWeapon> WeaponSelected;
    std::shared_ptr<GameCharacter> CharacterSelected;
    bool selectedForSelectionWeapon = false;
    bool selectedForSelectionCharacter = false;
    bool weaponPrefabIsToChangeObjectToAscend = false;
    std::vector<std::shared_ptr<ObjectSelection>> SelectedObjectList;
    std::shared_ptr<Panel> selectedPanel;
    ObjRef MondayLayout, TuesdayLayout, WednesdayLayout, ThursdayLayout, FridayLayout, SaturdayLayout, SundayLayout;
    ObjRef MondayLayoutScroll, TuesdayLayoutScroll, WednesdayLayoutScroll, ThursdayLayoutScroll, FridayLayoutScroll,
        SaturdayLayoutScroll, SundayLayoutScroll;
    ObjRef BossMaterial, TempleMaterial, MonsterMaterial, LocalSpecialtyMaterial;
    std::int32_t nbTimeOpened = 0;
    std::int32_t nbPanelCreated = 0;
    float version = 1.5f;

    // The source header a material's board panels go below.
    engine::ScreenObject* headerFor(const GameMaterial& m) const;
    // Weekday lists and their wrappers, Monday (0) to Sunday (6).
    const ObjRef& dayLayout(int mondayFirst) const;
    const ObjRef& dayLayoutScroll(int mondayFirst) const;

    void awake() override;
    void start() override;
    void onPause(bool pauseStatus) override;
    void onQuit() override;
    void onDestroy() override;

    void update() override;

    // A tracked material changed (a count, its goal): the list is saved in the
    // frame after the one that shows the change, so the write does not hold
    // that frame; a page hidden or closed before then saves as it goes.
    // A changed count is the material's one inventory count: every copy of the
    // same material shows it (need follows have) and the plan keeps it.
    void markChanged() { changed_ = true; }
    static void trackedMaterialChanged(const GameMaterial* countOf = nullptr) {
        if (!i) return;
        i->markChanged();
        if (countOf) i->shareCount(*countOf);
    }
    void shareCount(const GameMaterial& changed);
    // A tracked copy shows its material's one count, the plan's (its need
    // grows to it); false when that changed nothing.
    static bool countFromPlan(GameMaterial& copy);
    void adoptCounts(const std::vector<std::string>& materials);
    void redrawCounts(const std::unordered_set<const GameMaterial*>& copies);
    GameMaterial* editedCopy() const;
    // The catalogue key of a tracked copy (its picture names the record); empty when none.
    static std::string materialKey(const GameMaterial& copy);

    void CheckNumberPanelCreated();
    void countRestoredBatch();
    // Forgets every tracked material, stores the empty lists and rebuilds the board.
    void DeleteAll();
    void die();

    // The tracked list in the save store ("materialListSave").
    void saveTrackedList();
    // Saves the tracked list now if a change is waiting for its frame.
    void saveIfChanged();
    // Another open copy stored the tracked list since this run read or wrote
    // it: taken up in place, with the counts of the plan (merged first). A
    // list that differs from this run's only in counts is kept; needs changed
    // on the same copies are merged copy by copy; a board changed there in its
    // copies becomes this run's board (this run's copies kept where they are
    // the same). An own change replaced so is said. The result is stored at
    // the next save.
    void takeUp();
    // Makes a tracked copy's stored text ahead of the next save (the restore
    // does it as it builds each panel), so that the first save after a start
    // encodes only what changed. as: a snapshot equal to the copy (the
    // panel's own), kept with the text instead of a copy of its own.
    void keepStoredText(const GameMaterial& copy, std::shared_ptr<const GameMaterial> as);
    // The board's panels by name under "panelListSave" (only if there is room).
    void savePanelNames();
    // Reads "materialListSave" into savedMaterialList; false when the key is absent.
    bool loadTrackedList();
    // One record of the stored tracked list, as loadTrackedList reads it;
    // throws engine::LoadError saying why it cannot be used.
    static std::shared_ptr<GameMaterial> readStoredCopy(const engine::Json& record, const Catalogue& catalogue,
                                                        const engine::AssetLibrary& assets);

    static constexpr const char* kTrackedListKey = "materialListSave";
    static constexpr const char* kTimesOpenedKey = "nbTimeOpened";
    static constexpr const char* kBatchesKey = "nbPanelCreatedKey";
    static constexpr const char* kPanelListKey = "panelListSave";
    // Keys written by older versions; delete-all removes them.
    static constexpr const char* kOldPanelListKey = "PanelListSave";
    static constexpr const char* kOlderPanelListKey = "PaneListSave";

private:
    void saveState();
    bool erased_ = false;
    bool changed_ = false;
    engine::TaskId saveTask_ = 0;
    // Each tracked copy's stored text as last saved, with the copy as it was
    // then (a snapshot, shared with the panel built from it where it can be):
    // a save encodes only the copies that changed since.
    struct SavedText {
        std::shared_ptr<const GameMaterial> as;
        std::string text;
    };
    std::unordered_map<const GameMaterial*, SavedText> savedText_;
};

// Hides its own object when it first starts.
class die : public engine::Behaviour<die> {
public:
    static constexpr const char* kTypeName = "die";
    static void describe(engine::TypeBuilder<die>&) {}
    void start() override;
};
