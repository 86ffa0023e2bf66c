#include "notices/notices.h"

#include <algorithm>
#include <cctype>

#include "app/app_run.h"
#include "app/game_asset.h"

namespace {

void show(engine::Component& c, bool visible) {
    if (c.object()) c.object()->setActive(visible);
}

// The app version stored with a dismissal.
float appVersion() { return GameAsset::i ? GameAsset::i->version : AppRun::current().settings().appVersion; }

}  // namespace

// ---- MenuUpdate ----

void MenuUpdate::describe(engine::TypeBuilder<MenuUpdate>& t) {
    t.field("title", &MenuUpdate::title)
        .field("body", &MenuUpdate::body)
        .field("closeLabel", &MenuUpdate::closeLabel)
        .field("welcomeTitle", &MenuUpdate::welcomeTitle)
        .field("welcomeBody", &MenuUpdate::welcomeBody)
        .field("welcomeClose", &MenuUpdate::welcomeClose)
        .op("XClique", &MenuUpdate::XClique);
}

void MenuUpdate::start() {
    if (AppRun::current().firstStart() && !welcomeTitle.empty()) {
        for (auto [label, text] : {std::pair{title.get(), &welcomeTitle}, {body.get(), &welcomeBody}, {closeLabel.get(), &welcomeClose}})
            if (label && !text->empty()) label->setText(*text);
    }
    show(*this, due());
}

bool MenuUpdate::due() { return !AppRun::current().store().hasKey(kDismissedKey); }

void MenuUpdate::XClique() {
    AppRun::current().store().setFloat(kDismissedKey, appVersion());
    show(*this, false);
    if (CodeUpdate::i) CodeUpdate::i->afterUpdateNotice();
}

// ---- CodeUpdate ----

void CodeUpdate::describe(engine::TypeBuilder<CodeUpdate>& t) { t.op("XCliqueCode", &CodeUpdate::XCliqueCode); }

bool CodeUpdate::inPromotionWeek(const engine::LocalDate& d) {
    return d.year == 2021 && d.month == 1 && d.day >= 17 && d.day <= 23;
}

CodeUpdate* CodeUpdate::i = nullptr;

void CodeUpdate::awake() { engine::claimInstance(i, *this); }

void CodeUpdate::onDestroy() { engine::releaseInstance(i, *this); }

void CodeUpdate::start() {
    const engine::Clock* clock = world().platform().clock;
    due_ = !AppRun::current().store().hasKey(kDismissedKey) && clock && inPromotionWeek(clock->today());
    show(*this, due_ && !MenuUpdate::due());
}

void CodeUpdate::afterUpdateNotice() {
    if (due_ && object() && !object()->activeSelf()) show(*this, true);
}

void CodeUpdate::XCliqueCode() {
    AppRun::current().store().setFloat(kDismissedKey, appVersion());
    due_ = false;
    show(*this, false);
}

// ---- Clipboard ----

void Clipboard::describe(engine::TypeBuilder<Clipboard>& t) {
    t.op("CopyCode1", &Clipboard::CopyCode1).op("CopyCode2", &Clipboard::CopyCode2);
}

void Clipboard::CopyCode1() { copy(AppRun::current().settings().promotionalCode1); }
void Clipboard::CopyCode2() { copy(AppRun::current().settings().promotionalCode2); }

void Clipboard::copy(const std::string& code) {
    // An unset code would only wipe what the player had copied.
    if (code.empty()) {
        world().log("Promotional code is not set; nothing copied");
        return;
    }
    if (auto* system = world().platform().system) system->setClipboard(code);
}

// ---- CodeLabel ----

void CodeLabel::describe(engine::TypeBuilder<CodeLabel>& t) { t.field("code", &CodeLabel::code); }

void CodeLabel::awake() {
    const Settings& s = AppRun::current().settings();
    if (auto text = get<engine::Text>()) text->setText(code == 2 ? s.promotionalCode2 : s.promotionalCode1);
}

// ---- RateApp ----

void RateApp::describe(engine::TypeBuilder<RateApp>& t) {
    t.op("clickRate", &RateApp::clickRate)
        .op("ClickPrivacyPolicy", &RateApp::ClickPrivacyPolicy)
        .op("ClickRedeem", &RateApp::ClickRedeem);
}

void RateApp::clickRate() { open("storePageUrl", AppRun::current().settings().storePageUrl); }
void RateApp::ClickPrivacyPolicy() { open("privacyPolicyUrl", AppRun::current().settings().privacyPolicyUrl); }
void RateApp::ClickRedeem() { open("codeRedemptionUrl", AppRun::current().settings().codeRedemptionUrl); }

bool RateApp::isHttps(const std::string& url) {
    static constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (std::size_t k = 0; k < scheme.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(url[k])) != scheme[k]) return false;
    // No spaces or control characters: the address goes to the browser as it stands.
    return std::none_of(url.begin(), url.end(), [](char ch) {
        auto u = static_cast<unsigned char>(ch);
        return u <= 0x20 || u == 0x7f;
    });
}

void RateApp::open(const char* setting, const std::string& url) {
    if (!isHttps(url)) {
        world().log(std::string("Address not opened, ") + setting + " is not an https address: \"" + url + "\"");
        return;
    }
    if (auto* system = world().platform().system) system->openUrl(url);
}
