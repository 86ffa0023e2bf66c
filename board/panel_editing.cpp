#include "board/panel_editing.h"

#include <cctype>

std::optional<std::int32_t> parseTypedQuantity(const std::string& text) {
    std::size_t b = 0, e = text.size();
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (b < e && space(text[b])) ++b;
    while (e > b && space(text[e - 1])) --e;
    bool negative = false;
    if (b < e && (text[b] == '+' || text[b] == '-')) {
        negative = text[b] == '-';
        ++b;
    }
    if (b == e) return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t k = b; k < e; ++k) {
        char c = text[k];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> readTypedCount(const std::string& text, std::string& why) {
    why.clear();
    auto q = parseTypedQuantity(text);
    if (q && *q >= 0) return q;
    const char* space = " \t\n\r\f\v";
    auto b = text.find_first_not_of(space);
    if (b == std::string::npos) return std::nullopt;
    auto e = text.find_last_not_of(space) + 1;
    bool negative = text[b] == '-';
    auto digits = b + (negative || text[b] == '+' ? 1 : 0);
    bool number = digits < e && text.find_first_not_of("0123456789", digits) >= e;
    if (number) why = negative ? "A count cannot be below 0." : "A count can be at most 2,147,483,647.";
    else why = "Type a whole number with digits only.";
    return std::nullopt;
}

void PanelSlider::describe(engine::TypeBuilder<PanelSlider>& t) { t.field("panel", &PanelSlider::panel); }

void PanelSlider::update() {
    if (!panel || !panel->material) return;
    auto slider = get<engine::Slider>();
    if (!slider) return;
    slider->setValue(float(panel->material->currentQuantity));
    slider->setMaxValue(float(panel->material->maxQuantity));
}

void TextEdit::describe(engine::TypeBuilder<TextEdit>& t) { t.op("OpenKeyboard", &TextEdit::OpenKeyboard); }

void TextEdit::OpenKeyboard() {
    engine::KeyboardRequest request;
    request.text = "";
    request.numberPad = true;
    request.autocorrection = false;
    request.multiline = false;
    request.secure = true;
    request.alert = false;
    if (auto* sys = world().platform().system) sys->openKeyboard(request);
}

void UpdateText::describe(engine::TypeBuilder<UpdateText>& t) {
    t.field("panel", &UpdateText::panel)
        .field("text", &UpdateText::text)
        .field("textInput", &UpdateText::textInput)
        .op("UpdateTexte", &UpdateText::UpdateTexte)
        .op("UpdateTexteMax", &UpdateText::UpdateTexteMax);
}

void UpdateText::UpdateTexte() { apply(&GameMaterial::currentQuantity, &Panel::UpdateQuantity); }

void UpdateText::UpdateTexteMax() { apply(&GameMaterial::maxQuantity, &Panel::UpdateMaxQuantity); }

// A refused entry says why and the field shows the stored count again.
void UpdateText::apply(std::int32_t GameMaterial::*stored, void (Panel::*update)(std::int32_t)) {
    if (!panel || !textInput || !panel->material) return;
    std::string why = textInput->overLimit().value_or("");
    if (auto q = why.empty() ? readTypedCount(textInput->text(), why) : std::nullopt) {
        (panel.get()->*update)(*q);
    } else if (!why.empty()) {
        textInput->setText(std::to_string((*panel->material).*stored));
        if (auto* sys = world().platform().system) sys->notify(why);
    }
}
