// The import sheet, "Bring your account in": the player chooses a file (the
// host's file chooser hands its text to offer) or pastes the text; a file the
// app refuses says why and changes nothing. Otherwise the sheet shows what it
// holds against the plan (planner::summaryText), asks which element a plain
// Traveler is, and takes it in as the player chooses (one choice for the
// counts and the roster); then it says what changed, with an Undo that puts
// everything back (RosterKeeper) until the next import.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/ui.h"
#include "planner/exchange.h"

class ImportSheet : public engine::Behaviour<ImportSheet> {
public:
    static constexpr const char* kTypeName = "ImportSheet";
    static void describe(engine::TypeBuilder<ImportSheet>& t);
    static ImportSheet* i;
    // The sheet of the world's screens, woken or not yet (it starts hidden).
    static ImportSheet* find(engine::World& world);

    std::shared_ptr<engine::ScreenObject> pick;      // choose a file or paste
    std::shared_ptr<engine::InputField> paste;
    std::shared_ptr<engine::Text> message;           // a refusal, the summary or what changed
    std::shared_ptr<engine::ScreenObject> traveler;  // which element the Traveler is
    std::shared_ptr<engine::Dropdown> element;
    std::shared_ptr<engine::ScreenObject> choices;   // replace, add what is missing, cancel
    std::shared_ptr<engine::ScreenObject> done;      // undo, close
    std::shared_ptr<engine::ScreenObject> undoButton;

    void awake() override;
    void onDestroy() override;

    // Shows the sheet at its start (or with the last import's Undo while it stands).
    void Open();
    // The same from the About sheet, which closes; closing the sheet goes back to it.
    void OpenFromAbout();
    void Close();
    // A chosen file's text, or the pasted text.
    void offer(const std::string& text);
    void ReadPasted();
    // A file too large is refused before it is read.
    void refuseTooLarge();
    void ChooseElement();
    void Replace();
    void AddMissing();
    void Cancel();
    void Undo();

private:
    enum class Step { Pick, Summary, Done };
    void show(Step step);
    void showSummary();
    void take(planner::Take how);
    std::optional<planner::ExchangeRead> read_;
    std::string chosen_;   // the Traveler's element chosen, a catalogue key
    std::string changed_;  // what the last import here changed, for the player
    bool fromAbout_ = false;
};
