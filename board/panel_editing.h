// Editing one tracked material: the progress slider, the number keyboard and
// typed quantities.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "board/panel.h"

// A typed quantity: optional white space around, an optional sign, digits
// only, within the 32-bit range. Anything else gives nothing.
std::optional<std::int32_t> parseTypedQuantity(const std::string& text);

// A typed count follows the buttons' rule: a whole number from 0 to
// 2,147,483,647. Gives the count, or nothing and in `why` the reason in the
// player's words (empty for a blank entry, which changes nothing).
std::optional<std::int32_t> readTypedCount(const std::string& text, std::string& why);

// Follows its panel's quantities each frame: value = have, maximum = need.
class PanelSlider : public engine::Behaviour<PanelSlider> {
public:
    static constexpr const char* kTypeName = "PanelSlider";
    static void describe(engine::TypeBuilder<PanelSlider>& t);
    std::shared_ptr<Panel> panel;
    void update() override;
};

// Opens the on-screen number keyboard.
class TextEdit : public engine::Behaviour<TextEdit> {
public:
    static constexpr const char* kTypeName = "TextEdit";
    static void describe(engine::TypeBuilder<TextEdit>& t);
    void OpenKeyboard();
};

// Turns the typed text of its input field into a quantity of its panel.
class UpdateText : public engine::Behaviour<UpdateText> {
public:
    static constexpr const char* kTypeName = "UpdateText";
    static void describe(engine::TypeBuilder<UpdateText>& t);
    std::shared_ptr<Panel> panel;
    std::shared_ptr<engine::Text> text;
    std::shared_ptr<engine::InputField> textInput;
    void UpdateTexte();
    void UpdateTexteMax();

private:
    void apply(std::int32_t GameMaterial::*stored, void (Panel::*update)(std::int32_t));
};
