// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Steps window beside each cipher window, and the way there: "Show Steps" in the
// result box's context menu and Ctrl+T anywhere in the cipher window ("Open in Lab" and
// Ctrl+L beside them open the Cipher Lab). The cipher window's
// own widgets stay exactly as they are: the entry is a QObject child of the window, the
// shortcut an action of the window, and the Steps window a top-level window of its own.

#include <QAction>
#include <QPointer>
#include <QString>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace cipherdesk::ui {

// "Steps: " and the cipher window's title. It shows one thing at a time: a line saying
// what to do first, or the view of the last action's steps.
class StepsWindow : public QWidget {
    Q_OBJECT

public:
    explicit StepsWindow(const QString &cipher_title);

    void show_hint(const QString &text);
    void show_view(std::unique_ptr<QWidget> view);
    // The view shown, or the hint's label.
    QWidget *content() const { return content_; }

private:
    void replace_content(QWidget *content);

    QVBoxLayout *layout_ = nullptr;
    QWidget *content_ = nullptr;
    bool widened_ = false;  // the first view has set the width
};

class StepsEntry : public QObject {
    Q_OBJECT

public:
    // Builds the view of the last action's steps; called when the Steps window shows it.
    using ViewMaker = std::function<std::unique_ptr<QWidget>()>;

    static inline const QString kEntryText = QStringLiteral("Show Steps");

    // `action_button` is the text of the button whose steps are shown; before its first
    // press the Steps window says to press it. The entry becomes a child of `window`, and
    // its Steps window lives and dies with it.
    StepsEntry(QWidget *window, QTextEdit *result_box, const QString &action_button);
    ~StepsEntry() override;

    // Called after each run of the window's action: how to show that run's steps. An open
    // Steps window shows them at once, a closed one when it is next opened.
    void action_ran(ViewMaker make_view);

    // Opens the Steps window, or raises it when it is open already.
    void show_steps();

    // The "Show Steps" action, Ctrl+T; also in the result box's context menu.
    QAction *action() const { return action_; }
    // "Open in Lab", Ctrl+L, beside it in the menu; an action of the window too.
    QAction *lab_action() const { return lab_action_; }
    // Null until first opened.
    StepsWindow *steps_window() const { return steps_.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void popup_menu(const QPoint &global_position, const QPoint &document_position);
    void refresh();

    QWidget *window_;
    QTextEdit *box_;
    QString hint_;
    QAction *action_;
    QAction *lab_action_;
    ViewMaker make_view_;
    bool stale_ = false;  // an action ran since the view was made
    std::unique_ptr<StepsWindow> steps_;
};

}  // namespace cipherdesk::ui
