// One-off notices, promotional codes and outside links. Each notice sits on
// the object of its own overlay, shows or hides it once when it first starts,
// and remembers its dismissal in the save store.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui.h"

// The update notice: shown at start until it has been dismissed once. On a
// first-ever start (nothing of the app stored) it greets the player instead,
// with the welcome texts, and closing it records the update as seen too.
class MenuUpdate : public engine::Behaviour<MenuUpdate> {
public:
    static constexpr const char* kTypeName = "MenuUpdate";
    static void describe(engine::TypeBuilder<MenuUpdate>& t);
    static constexpr const char* kDismissedKey = "versionkaldrun14";

    std::shared_ptr<engine::Text> title, body, closeLabel;
    std::string welcomeTitle, welcomeBody, welcomeClose;

    void start() override;
    void XClique();
    // Shown at this start (not dismissed yet).
    static bool due();
};

// The promotional-code notice: shown only during its week, until dismissed.
class CodeUpdate : public engine::Behaviour<CodeUpdate> {
public:
    static constexpr const char* kTypeName = "CodeUpdate";
    static void describe(engine::TypeBuilder<CodeUpdate>& t);
    static constexpr const char* kDismissedKey = "Code2";

    // The week it runs: 17 to 23 January 2021, both included.
    static bool inPromotionWeek(const engine::LocalDate& date);

    static CodeUpdate* i;
    void awake() override;
    void onDestroy() override;
    void start() override;
    // One notice at a time: due while the update notice shows, it follows it.
    void afterUpdateNotice();
    void XCliqueCode();

private:
    bool due_ = false;
};

// Copies one of the two promotional codes to the system clipboard.
class Clipboard : public engine::Behaviour<Clipboard> {
public:
    static constexpr const char* kTypeName = "Clipboard";
    static void describe(engine::TypeBuilder<Clipboard>& t);

    void CopyCode1();
    void CopyCode2();

private:
    void copy(const std::string& code);
};

// Shows one of the two promotional codes (code 1 or 2) in the Text of its object.
class CodeLabel : public engine::Behaviour<CodeLabel> {
public:
    static constexpr const char* kTypeName = "CodeLabel";
    static void describe(engine::TypeBuilder<CodeLabel>& t);
    std::int32_t code = 1;
    void awake() override;
};

// Opens the store page, the privacy policy or the code-redemption page in the
// browser. Only https addresses are handed to the system.
class RateApp : public engine::Behaviour<RateApp> {
public:
    static constexpr const char* kTypeName = "RateApp";
    static void describe(engine::TypeBuilder<RateApp>& t);

    void clickRate();
    void ClickPrivacyPolicy();
    void ClickRedeem();

    static bool isHttps(const std::string& url);

private:
    void open(const char* setting, const std::string& url);
};
