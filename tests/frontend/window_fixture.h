#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "core/product.h"
#include "core/scoped_env.h"
#include "device/virtual_ftdi_driver.h"
#include "frontend/help_pages.h"
#include "frontend/main_window.h"
#include "frontend/user_messages.h"

// Readable texts in failed expectations.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << "{";
    for (const QString& text : texts) {
        *out << " ";
        PrintTo(text, out);
    }
    *out << " }";
}

// The boxes a window showed, in order, instead of modal dialogs.
class TRecordedMessages final : public IUserMessages {
  public:
    void Error(QWidget*, const QString& text) override { Record("Error: " + text); }
    void Warning(QWidget*, const QString& text) override { Record("Warning: " + text); }
    void Information(QWidget*, const QString& text) override { Record("Information: " + text); }
    bool Question(QWidget*, const QString& text) override {
        Record("Question: " + text);
        return QuestionAnswer;
    }
    void Beep(TBeep kind) override {
        Record(kind == TBeep::Warning ? "Beep: warning" : "Beep: default");
    }
    TUnsavedAnswer AskUnsaved(QWidget*, const QString& text) override {
        Record("Ask: " + text);
        return UnsavedAnswer;
    }

    QStringList Shown;
    bool QuestionAnswer = true;
    TUnsavedAnswer UnsavedAnswer = TUnsavedAnswer::Cancel;
    // Runs after a box or beep is recorded; a test makes it throw to fail the step showing it.
    std::function<void(const QString& shown)> OnShown;

  private:
    void Record(const QString& shown) {
        Shown << shown;
        if (OnShown) {
            OnShown(shown);
        }
    }
};

// A main window over temporary setup, data and help folders; boxes and opened help pages
// are recorded.
class WindowFixture {
  public:
    WindowFixture()
        : setupEnv_("QUORVANE_SETUP_DIR", (root_.path() + "/setup").toUtf8()),
          dataEnv_("QUORVANE_DATA_DIR", (root_.path() + "/data").toUtf8()),
          // The temporary folder is private (0700): the single-instance socket goes there.
          runtimeEnv_("XDG_RUNTIME_DIR", root_.path().toUtf8()),
          help_(root_.path() + "/help", [this](const QUrl& url) {
              OpenedHelp << url.fileName();
              return true;
          }) {
        SetProduct({"Quorvane", "Quorvane", kProgramVersion});
    }

    // The window over Driver, as the program builds it (not yet shown).
    TfrmMain& Create() {
        TfrmMainServices services{&Messages, &help_, [this] { return CreateDriver(); }, Desktop};
        window_ = std::make_unique<TfrmMain>(services);
        return *window_;
    }
    // Created and shown: detection runs.
    TfrmMain& Show() {
        Create().show();
        return *window_;
    }
    TfrmMain& Window() { return *window_; }
    void Destroy() { window_.reset(); }

    std::string SetupFolder() const { return (root_.path() + "/setup").toStdString(); }
    std::string DataFolder() const { return (root_.path() + "/data").toStdString(); }
    QString Root() const { return root_.path(); }

    // The cable and devices the window finds; replace CreateDriver to make the driver fail.
    std::shared_ptr<TVirtualFtdiDriver> Driver = std::make_shared<TVirtualFtdiDriver>();
    std::function<std::shared_ptr<IFtdiDriver>()> CreateDriver = [this] { return Driver; };

    TRecordedMessages Messages;
    QStringList OpenedHelp;
    // Companion programs are not there and nothing is opened on the desktop: the pages and
    // programs asked for are recorded.
    QStringList OpenedUrls;
    QStringList ProgramsRun;
    TDesktopServices Desktop{.FindCarbelin = [] { return std::string(); },
                             .FindXctu = [] { return std::string(); },
                             .RunProgram =
                                 [this](const std::string& path) {
                                     ProgramsRun << QString::fromStdString(path);
                                     return 0;
                                 },
                             .OpenUrl =
                                 [this](const QUrl& url) {
                                     OpenedUrls << url.toString();
                                     return true;
                                 }};

  private:
    QTemporaryDir root_;
    ScopedEnv setupEnv_;
    ScopedEnv dataEnv_;
    ScopedEnv runtimeEnv_;
    THelpPages help_;
    std::unique_ptr<TfrmMain> window_;
};
