#pragma once

#include <QString>

class QWidget;

// The sound that goes with a box: the system's default sound or its warning sound.
enum class TBeep { Default, Warning };

// The answers to the question about settings not yet written when the window closes.
enum class TUnsavedAnswer { Write, Discard, Cancel };

// The modal boxes the window shows the user, centred on their owner. Tests put a recorder
// in their place.
class IUserMessages {
  public:
    virtual ~IUserMessages() = default;
    virtual void Error(QWidget* owner, const QString& text) = 0;
    virtual void Warning(QWidget* owner, const QString& text) = 0;
    virtual void Information(QWidget* owner, const QString& text) = 0;
    // A Yes/No question: true for Yes.
    virtual bool Question(QWidget* owner, const QString& text) = 0;
    virtual void Beep(TBeep kind) = 0;
    // Settings not yet written: Write, Discard or Cancel. Boxes that cannot ask keep the
    // window open.
    virtual TUnsavedAnswer AskUnsaved(QWidget* /*owner*/, const QString& /*text*/) {
        return TUnsavedAnswer::Cancel;
    }
};

// Message boxes with one OK button (Yes and No for a question), captioned with the
// application's title.
class TMessageBoxes final : public IUserMessages {
  public:
    void Error(QWidget* owner, const QString& text) override;
    void Warning(QWidget* owner, const QString& text) override;
    void Information(QWidget* owner, const QString& text) override;
    bool Question(QWidget* owner, const QString& text) override;
    TUnsavedAnswer AskUnsaved(QWidget* owner, const QString& text) override;
    // The desktop offers one bell for both kinds.
    void Beep(TBeep kind) override;
};
