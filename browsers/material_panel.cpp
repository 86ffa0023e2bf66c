/*
 * Builds the material cards of the catalogue and the material boxes of the lookups, and switches
 * the material menu's buttons by the size of the selection. Both kinds of card go through build,
 * which fills a template, clones it into a container and decorates the clone. The catalogue list
 * is made in steps, either several cards per frame or one by one on a timer, and steps_ holds
 * whichever build is running so that KillMaterials can stop it.
 */
#include "browsers/material_panel.h"

#include "app/game_asset.h"
#include "board/star_colors.h"

void MaterialPanel::describe(engine::TypeBuilder<MaterialPanel>& t) {
    t.field("material", &MaterialPanel::material)
        .field("stars", &MaterialPanel::stars)
        .field("StarParent", &MaterialPanel::StarParent)
        .field("materialImage", &MaterialPanel::materialImage)
        .field("check", &MaterialPanel::check)
        .field("materialName", &MaterialPanel::materialName)
        .op("GenerateColor", &MaterialPanel::GenerateColor)
        .op("GenerateStars", &MaterialPanel::GenerateStars);
}

void MaterialPanel::GenerateColor() {
    auto image = get<engine::Image>();
    if (!image) return;
    if (auto c = starColor(stars)) image->setColor(*c);
}

// Meant to run once per card: a second call on a 3-star card would leave 6 pictures. build keeps
// to this by calling it on the fresh clone.
void MaterialPanel::GenerateStars() { cards::addStars(StarParent.get(), stars); }

// ---- builder ----

void MaterialPanelConstructor::describe(engine::TypeBuilder<MaterialPanelConstructor>& t) {
    t.field("material", &MaterialPanelConstructor::material)
        .field("panel", &MaterialPanelConstructor::panel)
        .field("panelSmall", &MaterialPanelConstructor::panelSmall)
        .op("CreateMaterialPanel", &MaterialPanelConstructor::CreateMaterialPanel)
        .op("CreateMaterialPanelByList", &MaterialPanelConstructor::CreateMaterialPanelByList)
        .op("KillMaterials", &MaterialPanelConstructor::KillMaterials);
}

namespace {
// Does nothing if the template, its object, the material or the container is missing. Stars are
// added to the clone and not to the template, where they would pile up from one material to the
// next.
void build(const std::shared_ptr<MaterialPanel>& tmpl, const std::shared_ptr<GameMaterial>& m,
           engine::ScreenObject* container) {
    if (!tmpl || !tmpl->object() || !m || !container) return;
    MaterialPanel& t = *tmpl;
    t.material = m;
    t.stars = m->stars;
    if (t.materialName) t.materialName->setText(m->materialName);
    if (t.materialImage) t.materialImage->setPicture(m->materialImage);
    auto clone = t.world().clone(*t.object(), container);
    auto card = clone->get<MaterialPanel>();
    card->GenerateStars();
    card->GenerateColor();
}
}  // namespace

void MaterialPanelConstructor::CreateMaterialPanel() {
    if (GameAsset::i) build(panelSmall, material, GameAsset::i->MaterialLayout.get());
}

void MaterialPanelConstructor::CreateMaterialBoxByMaterial(const std::shared_ptr<GameMaterial>& materialSelected,
                                                           bool characterUse) {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    // Shares this field with the list build, which does not suffer from it: each step sets
    // `material` again right before making its card. A null material gives no box.
    material = materialSelected;
    // The box is added to what the chosen list already holds; KillMaterials empties MaterialLayout
    // only.
    auto& container = characterUse ? ga->MaterialToAscendCharacterLayout : ga->MaterialToAscendWeaponLayout;
    build(panel, material, container.get());
}

void MaterialPanelConstructor::CreateMaterialPanelByList() {
    KillMaterials();
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    // Both ways make the same cards from the same list; only the pacing and the scroll handling
    // differ.
    if (cards::animatedBuildDrawn(world())) {
        Yes();
        return;
    }
    // Copied so that a re-sort of materialList between frames cannot change what list[n] means for
    // the steps still to come.
    auto list = ga->materialList;
    std::size_t count = list.size();
    steps_.startInFrames(*this, count, cards::kFirstCards, cards::kCardsPerFrame, cards::kFirstPaintPause,
                         [this, list = std::move(list)](std::size_t n) {
                             material = list[n];
                             CreateMaterialPanel();
                         });
}

// Uses GameAsset::i untested and does not clear old cards, so it relies on
// CreateMaterialPanelByList having done both checks and clearing beforehand.
void MaterialPanelConstructor::Yes() {
    GameAsset* ga = GameAsset::i;
    auto list = ga->materialList;
    // Held in a local and captured by value, because the callback can run after this method has
    // returned.
    auto holder = ga->MaterialSelectionWeaponLayoutScroll;
    std::size_t count = list.size();
    steps_.start(
        *this, count, kStepWait,
        [this, list = std::move(list)](std::size_t n) {
            material = list[n];
            CreateMaterialPanel();
        },
        [holder] { cards::holdScroll(holder, 1); });
}

void MaterialPanelConstructor::KillMaterials() {
    // Runs even without a GameAsset, so a pending build ends in that case too.
    steps_.stop(world());
    if (GameAsset::i) cards::emptyList(GameAsset::i->MaterialLayout.get());
}

// ---- menu buttons ----

void MaterialMenu::describe(engine::TypeBuilder<MaterialMenu>& t) {
    t.field("CharacterEvolve", &MaterialMenu::CharacterEvolve)
        .field("weaponEvolve", &MaterialMenu::weaponEvolve)
        .field("allSelected", &MaterialMenu::allSelected);
}

namespace {
void show(const std::shared_ptr<engine::ScreenObject>& o, bool v) {
    if (o) o->setActive(v);
}
}  // namespace

// Sets the state for an empty selection; it stays in place as long as update finds no GameAsset.
void MaterialMenu::start() {
    show(CharacterEvolve, true);
    show(weaponEvolve, true);
    show(allSelected, false);
}

void MaterialMenu::update() {
    if (!GameAsset::i) return;
    // Sizes 0 and 1 give the two goal buttons, 2 and more the single button, so the two groups are
    // never shown together.
    bool many = GameAsset::i->SelectedObjectList.size() > 1;
    show(CharacterEvolve, !many);
    show(weaponEvolve, !many);
    show(allSelected, many);
}
