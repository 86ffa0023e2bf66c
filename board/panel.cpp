/*
 * Shows one material's stars, colour, counts and costs, and changes its counts. The add, subtract
 * and update methods share one path: change the material object, adjust the result where the
 * method has a limit, refresh the labels that exist, then report through
 * GameAsset::trackedMaterialChanged. Panels hold a shared pointer to the material, so a change
 * made through one reaches another of the same material when that one next draws. DeletePanel
 * works on the lists in GameAsset instead and saves them.
 */
#include "board/panel.h"

#include <algorithm>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "board/panel_constructor.h"
#include "board/star_colors.h"
#include "board/tracking_undo.h"
#include "browsers/card_build.h"

void Panel::describe(engine::TypeBuilder<Panel>& t) {
    t.field("material", &Panel::material)
        .field("StarParent", &Panel::StarParent)
        .field("stars", &Panel::stars)
        .field("materialImage", &Panel::materialImage)
        .field("objectToAscend", &Panel::objectToAscend)
        .field("textObjectToAscend", &Panel::textObjectToAscend)
        .field("color", &Panel::color)
        .field("materialName", &Panel::materialName)
        .field("quantity", &Panel::quantity)
        .field("quantityShadow", &Panel::quantityShadow)
        .field("quantityMax", &Panel::quantityMax)
        .field("source", &Panel::source)
        .field("cost", &Panel::cost)
        .field("cost1", &Panel::cost1)
        .field("cost2", &Panel::cost2)
        .field("anemoGeoSigilCost", &Panel::anemoGeoSigilCost)
        .field("moraCost", &Panel::moraCost)
        .field("MonsterScroll", &Panel::MonsterScroll)
        .field("infoNumberToCraft", &Panel::infoNumberToCraft)
        .field("nameMaterialToCraft", &Panel::nameMaterialToCraft)
        .field("infoMaterialToCraft", &Panel::infoMaterialToCraft)
        .field("imageMaterialCraft", &Panel::imageMaterialCraft)
        .field("textNoMonster", &Panel::textNoMonster)
        .field("textNoCrafted", &Panel::textNoCrafted)
        .op("GenerateStars", &Panel::GenerateStars)
        .op("GenerateColor", &Panel::GenerateColor)
        .op("GenerateQuantity", &Panel::GenerateQuantity)
        .op("GenerateQuantityForced", &Panel::GenerateQuantityForced)
        .op("UpdatePricing", &Panel::UpdatePricing)
        .op("AddToQuantity", &Panel::AddToQuantity)
        .op("SubstractToQuantity", &Panel::SubstractToQuantity)
        .op("AddToQuantity2", &Panel::AddToQuantity2)
        .op("SubstractToQuantity2", &Panel::SubstractToQuantity2)
        .op("AddToMaxQuantity", &Panel::AddToMaxQuantity)
        .op("SubstractToMaxQuantity", &Panel::SubstractToMaxQuantity)
        .op("UpdateQuantity", &Panel::UpdateQuantity)
        .op("UpdateMaxQuantity", &Panel::UpdateMaxQuantity)
        .op("DeletePanel", &Panel::DeletePanel);
}

// Compares by value with the snapshot that the board build stores in builtAs. Without a snapshot
// the answer is false, so RedoPanelList builds such a panel again.
bool Panel::showsAsBuilt() const { return material && builtAs && *builtAs == *material; }

// Clears the parent before adding, so a repeated call, or a clone that came with stars, does not
// end up with two sets.
void Panel::GenerateStars() {
    if (!StarParent || !GameAsset::i || !GameAsset::i->star) return;
    cards::destroyChildren(StarParent.get());
    cards::addStars(StarParent.get(), stars);
}

void Panel::GenerateColor() {
    if (!color) return;
    // A star count without a colour of its own leaves the image's present colour alone.
    if (auto c = starColor(stars)) color->setColor(*c);
}

namespace {
std::string boardForm(const GameMaterial& m) {
    return std::to_string(m.currentQuantity) + " / " + std::to_string(m.maxQuantity);
}
// Saturating steps: the largest and smallest 32-bit values stay where they are.
std::int32_t up(std::int32_t v) { return v == INT32_MAX ? v : v + 1; }
std::int32_t down(std::int32_t v) { return v == INT32_MIN ? v : v - 1; }
}  // namespace

void Panel::GenerateQuantity() {
    if (!material) return;
    if (quantity) quantity->setText(boardForm(*material));
    // The shadow takes its text from the main label, so without a main label it is left as it is.
    if (quantityShadow && quantity) quantityShadow->setText(quantity->text());
    GenerateColor();
}

// Overwrites both counts of the material, so it suits only a material being tracked for the first
// time; saved and rebuilt panels go through GenerateQuantity and keep theirs.
void Panel::GenerateQuantityForced() {
    if (!material) return;
    // A new panel starts from the material's one inventory count.
    auto key = GameAsset::materialKey(*material);
    // Without a plan, or with a material that yields no key, the count starts at 0.
    auto have = PlanKeeper::i && !key.empty() ? PlanKeeper::i->plan().have(key) : 0;
    material->currentQuantity = static_cast<std::int32_t>(have);
    // The maximum starts at the count but never below 1: with none in the inventory the panel
    // reads "0 / 1", with 7 it reads "7 / 7".
    material->maxQuantity = std::max<std::int32_t>(1, material->currentQuantity);
    GenerateQuantity();
}

namespace {
// The amount label of a cost element: its first text label, the group first.
std::shared_ptr<engine::Text> amountLabel(engine::ScreenObject& group) { return group.getInChildren<engine::Text>(); }

// The currency image of a shared cost element: the first image in its first child.
std::shared_ptr<engine::Image> currencyImage(engine::ScreenObject& group) {
    // A group without children has no currency image; showAmount then still sets the amount.
    auto* first = group.child(0);
    return first ? first->getInChildren<engine::Image>() : nullptr;
}

// Shows a cost element with its amount and, for a shared element, the
// currency's picture and what the amount is counted in.
void showAmount(const std::shared_ptr<engine::ScreenObject>& element, std::int32_t amount,
                const engine::Picture* picture, const char* unit = nullptr) {
    if (!element) return;
    element->setActive(true);
    if (auto label = amountLabel(*element)) label->setText(std::to_string(amount));
    // A null unit marks an element that is not shared, such as cost1 and cost2: it has only its
    // number, and its picture stays untouched.
    if (!unit) return;
    if (auto img = currencyImage(*element)) img->setPicture(picture);
    if (auto* u = element->findChild("Unit"))
        if (auto t = u->get<engine::Text>()) t->setText(unit);
}
}  // namespace

void Panel::UpdatePricing() {
    if (material) showCosts(*material, cost1, cost2, anemoGeoSigilCost, moraCost);
}

// The sigil and mora elements each have room for one currency, so the first nonzero cost wins:
// anemo before geo, and stardust before starglitter before mora. With stardust 0, starglitter 5
// and mora 2000, the element shows 5 and "starglitter each". Elements are switched on as well as
// off, because the same ones may have shown another material before.
void showCosts(const GameMaterial& m, const std::shared_ptr<engine::ScreenObject>& cost1,
               const std::shared_ptr<engine::ScreenObject>& cost2, const std::shared_ptr<engine::ScreenObject>& sigils,
               const std::shared_ptr<engine::ScreenObject>& mora) {
    auto hide = [](const std::shared_ptr<engine::ScreenObject>& e) {
        if (e) e->setActive(false);
    };
    if (m.cost != 0) showAmount(cost1, m.cost, nullptr);
    else hide(cost1);
    if (m.cost2 != 0) showAmount(cost2, m.cost2, nullptr);
    else hide(cost2);

    GameAsset* ga = GameAsset::i;
    if (m.anemoSigilCost != 0)
        showAmount(sigils, m.anemoSigilCost, ga ? ga->anemoSigilCost : nullptr, "sigils each");
    else if (m.geoSigilCost != 0)
        showAmount(sigils, m.geoSigilCost, ga ? ga->geoSigilCost : nullptr, "sigils each");
    else hide(sigils);

    if (m.masterlessStardust != 0)
        showAmount(mora, m.masterlessStardust, ga ? ga->masterLessStardust : nullptr, "stardust each");
    else if (m.masterlessStarglitterCost != 0)
        showAmount(mora, m.masterlessStarglitterCost, ga ? ga->masterLessStarglitterCost : nullptr, "starglitter each");
    else if (m.moraCost != 0)
        showAmount(mora, m.moraCost, ga ? ga->moraCost : nullptr, "mora per craft");
    else
        hide(mora);
}

std::string weekdaysText(const GameMaterial& m) {
    static constexpr const char* kShort[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    std::string text;
    for (auto d : m.dayTimeList) {
        int k = static_cast<int>(d) - static_cast<int>(GameMaterial::DayTime::Monday);
        // Entries outside Monday to Sunday would index past kShort, so they are skipped; a list
        // holding only such entries gives an empty text.
        if (k < 0 || k > 6) continue;
        // The separator depends on the text so far, not on the loop position, so a skipped first
        // entry leaves no leading comma.
        if (!text.empty()) text += ", ";
        text += kShort[k];
    }
    return text;
}

void Panel::AddToQuantity() {
    if (!material) return;
    auto& m = *material;
    m.currentQuantity = up(m.currentQuantity);
    // A count that passes the maximum takes it along: "5 / 5" becomes "6 / 6", while "3 / 5"
    // becomes "4 / 5".
    if (m.currentQuantity >= m.maxQuantity) m.maxQuantity = m.currentQuantity;
    if (quantity) quantity->setText(boardForm(m));
    if (quantityShadow) quantityShadow->setText(boardForm(m));
    GameAsset::trackedMaterialChanged(material.get());
}

// Lowers the count and leaves the maximum alone: "5 / 5" becomes "4 / 5", and a count of 0 stays
// 0. The change is reported even when the value did not move.
void Panel::SubstractToQuantity() {
    if (!material) return;
    auto& m = *material;
    m.currentQuantity = down(m.currentQuantity);
    if (m.currentQuantity < 0) m.currentQuantity = 0;
    if (quantity) quantity->setText(boardForm(m));
    if (quantityShadow) quantityShadow->setText(boardForm(m));
    GameAsset::trackedMaterialChanged(material.get());
}

// Has the same arithmetic as AddToQuantity, but writes the bare number, for a layout where the
// maximum has its own label.
void Panel::AddToQuantity2() {
    if (!material) return;
    auto& m = *material;
    m.currentQuantity = up(m.currentQuantity);
    if (m.currentQuantity >= m.maxQuantity) m.maxQuantity = m.currentQuantity;
    if (quantity) quantity->setText(std::to_string(m.currentQuantity));
    GameAsset::trackedMaterialChanged(material.get());
}

// Works as SubstractToQuantity does, with the floor at 0, but writes the bare number and no
// shadow.
void Panel::SubstractToQuantity2() {
    if (!material) return;
    auto& m = *material;
    m.currentQuantity = down(m.currentQuantity);
    if (m.currentQuantity < 0) m.currentQuantity = 0;
    if (quantity) quantity->setText(std::to_string(m.currentQuantity));
    GameAsset::trackedMaterialChanged(material.get());
}

void Panel::AddToMaxQuantity() {
    if (!material) return;
    auto& m = *material;
    m.maxQuantity = up(m.maxQuantity);
    // Matters only when the count was already more than one above the maximum: a count of 8 with a
    // maximum of 5 ends as 6 and 6.
    if (m.maxQuantity < m.currentQuantity) m.currentQuantity = m.maxQuantity;
    if (quantityMax) quantityMax->setText(std::to_string(m.maxQuantity));
    GameAsset::trackedMaterialChanged(material.get());
}

// The maximum stops at 0 and the count is not pulled down with it, so a count of 5 with a maximum
// of 5 leaves 5 and 4.
void Panel::SubstractToMaxQuantity() {
    if (!material) return;
    auto& m = *material;
    m.maxQuantity = down(m.maxQuantity);
    if (m.maxQuantity < 0) m.maxQuantity = 0;
    if (quantityMax) quantityMax->setText(std::to_string(m.maxQuantity));
    GameAsset::trackedMaterialChanged(material.get());
}

// Stores q exactly as given: there is no floor at 0 and the maximum does not follow, unlike in the
// add and subtract methods. The caller has to pass a value that fits.
void Panel::UpdateQuantity(std::int32_t q) {
    if (!material) return;
    material->currentQuantity = q;
    if (quantity) quantity->setText(std::to_string(q));
    if (quantityShadow && quantity) quantityShadow->setText(quantity->text());
    GameAsset::trackedMaterialChanged(material.get());
}

// Like UpdateQuantity, sets the value without limits and leaves the other count alone.
void Panel::UpdateMaxQuantity(std::int32_t q) {
    if (!material) return;
    material->maxQuantity = q;
    if (quantityMax) quantityMax->setText(std::to_string(q));
    GameAsset::trackedMaterialChanged(material.get());
}

// Takes the material out of panelList and savedMaterialList and saves both results, but destroys
// no screen object itself. RedoPanelList later drops board panels whose material no entry of
// panelList holds any more.
void Panel::DeletePanel() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    // A restore still running would go on appending to panelList, so it is completed before the
    // search.
    if (PanelConstructor::i) PanelConstructor::i->FinishRestore();
    std::ptrdiff_t remembered = -1;
    for (std::size_t n = 0; n < ga->panelList.size(); ++n) {
        // Compares addresses, not values, so another tracked copy of the same material is not hit.
        // With several matches the last one is remembered.
        if (ga->panelList[n] && ga->panelList[n]->material == material) {
            world().log("found");
            remembered = std::ptrdiff_t(n);
        }
    }
    if (remembered >= 0) {
        // Remove the first occurrence of the remembered entry.
        auto entry = ga->panelList[std::size_t(remembered)];
        auto it = std::find(ga->panelList.begin(), ga->panelList.end(), entry);
        ga->panelList.erase(it);
    }
    if (ga->selectedPanel) {
        auto& saved = ga->savedMaterialList;
        // This list is searched by the selected panel's material, not by this panel's own, so
        // selectedPanel has to be set beforehand, as OpenMenu does.
        auto it = std::find(saved.begin(), saved.end(), ga->selectedPanel->material);
        if (it != saved.end()) {
            // The copy and its index are taken before the erase, which invalidates the iterator.
            // Together they tell the undo which material to put back and at which place.
            auto copy = *it;
            std::size_t at = std::size_t(it - saved.begin());
            saved.erase(it);
            if (TrackingUndo::i) TrackingUndo::i->offer(copy, at);
        }
    }
    ga->saveTrackedList();
    ga->savePanelNames();
}
