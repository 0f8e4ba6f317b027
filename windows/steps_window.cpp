// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/steps_window.h"

#include "windows/lab/lab_window.h"
#include "windows/window_common.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace cipherdesk::ui {

StepsWindow::StepsWindow(const QString &cipher_title) : QWidget(nullptr)
{
    setWindowTitle(QStringLiteral("Steps: ") + cipher_title);
    setAccessibleName(windowTitle());
    apply_window_colour(this);
    add_open_in_lab_action(this);
    layout_ = new QVBoxLayout(this);
    resize(760, 560);
}

void StepsWindow::replace_content(QWidget *content)
{
    if (content_) {
        layout_->removeWidget(content_);
        delete content_;
    }
    content_ = content;
    layout_->addWidget(content_);
}

void StepsWindow::show_hint(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);
    label->setAccessibleName(text);
    replace_content(label);
}

void StepsWindow::show_view(std::unique_ptr<QWidget> view)
{
    replace_content(view.release());  // owned by this window from here on
    // The first view sets the width: enough for its table's columns, so that every title
    // and cell shows whole, within a width any desktop screen shows. Later views keep the
    // width the user has.
    if (!widened_) {
        widened_ = true;
        constexpr int kWidest = 1280;
        resize(std::clamp(layout_->sizeHint().width(), width(), std::max(width(), kWidest)),
               height());
    }
}

StepsEntry::StepsEntry(QWidget *window, QTextEdit *result_box, const QString &action_button)
    : QObject(window), window_(window), box_(result_box),
      hint_(QStringLiteral("Press \u201C%1\u201D first: the steps of that action show here, "
                           "and follow each new press.")
                .arg(action_button)),
      action_(new QAction(kEntryText, this)), lab_action_(add_open_in_lab_action(window))
{
    // Qt's own idiom: a modifier and a key, of two enums, combined into one int.
    // NOLINTNEXTLINE(bugprone-suspicious-enum-usage)
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // Whichever widget of the window has the focus; the menu shows the shortcut.
    action_->setShortcutContext(Qt::WindowShortcut);
    window_->addAction(action_);
    connect(action_, &QAction::triggered, this, &StepsEntry::show_steps);
    // Mouse requests reach the box's viewport, keyboard ones the box itself.
    box_->installEventFilter(this);
    box_->viewport()->installEventFilter(this);
}

StepsEntry::~StepsEntry() = default;

bool StepsEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        auto *request = static_cast<QContextMenuEvent *>(event);
        QPoint at = request->pos();
        if (watched == box_)
            at = box_->viewport()->mapFrom(box_, at);
        if (request->reason() == QContextMenuEvent::Keyboard)
            at = box_->cursorRect().center();
        const QPoint document(at.x() + box_->horizontalScrollBar()->value(),
                              at.y() + box_->verticalScrollBar()->value());
        popup_menu(request->reason() == QContextMenuEvent::Keyboard
                       ? box_->viewport()->mapToGlobal(at)
                       : request->globalPos(),
                   document);
        return true;
    }
    // Shift+F10 asks for the context menu as the Menu key does.
    if (watched == box_ && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, box_->cursorRect().center(),
                                      box_->viewport()->mapToGlobal(box_->cursorRect().center()));
            return eventFilter(box_, &request);
        }
    }
    return QObject::eventFilter(watched, event);
}

void StepsEntry::popup_menu(const QPoint &global_position, const QPoint &document_position)
{
    // Qt's own entries (undo, copy, paste, select all...) first, then ours.
    QMenu *menu = box_->createStandardContextMenu(document_position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addAction(action_);
    menu->addAction(lab_action_);
    menu->popup(global_position);
}

void StepsEntry::action_ran(ViewMaker make_view)
{
    make_view_ = std::move(make_view);
    stale_ = true;
    if (steps_ && steps_->isVisible())
        refresh();
}

void StepsEntry::refresh()
{
    if (!steps_)
        return;
    if (make_view_)
        steps_->show_view(make_view_());
    else
        steps_->show_hint(hint_);
    stale_ = false;
    // The first view may widen an open window past the screen's edge.
    if (steps_->isVisible())
        keep_on_screen(steps_.get());
}

void StepsEntry::show_steps()
{
    const bool fresh = !steps_;
    if (fresh) {
        steps_ = std::make_unique<StepsWindow>(window_->windowTitle());
        stale_ = true;
    }
    if (stale_)
        refresh();
    // Beside the cipher window rather than on top of it, at the width of its first view.
    if (fresh)
        place_beside(steps_.get(), window_);
    steps_->show();
    steps_->raise();
    steps_->activateWindow();
}

}  // namespace cipherdesk::ui
