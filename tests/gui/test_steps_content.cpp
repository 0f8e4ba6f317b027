// SPDX-License-Identifier: GPL-3.0-or-later
// What each Steps window shows, through the real windows: press the action, open Steps
// by the shortcut, and check its table against the steps model of the same action run
// on its own, the drawings' descriptions as the selection moves, and the bad inputs.

#include "actions/aes_actions.h"
#include "actions/enigma_actions.h"
#include "actions/text_actions.h"
#include "ciphers/morse_sound.h"
#include "gui_test_support.h"
#include "windows/aes_windows.h"
#include "windows/crypto_steps.h"
#include "windows/enigma_steps.h"
#include "windows/enigma_window.h"
#include "windows/morse_player.h"
#include "windows/rsa_windows.h"
#include "windows/steps_view_common.h"
#include "windows/steps_views.h"
#include "windows/steps_window.h"
#include "windows/text_cipher_steps.h"
#include "windows/text_cipher_windows.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>

using namespace cipherdesk;

namespace {

// Opens the Steps window of a cipher window by its shortcut, as a user would.
ui::StepsWindow *open_steps(QWidget *window)
{
    // Keyboard shortcuts fire only in the active window, so the window is activated and waited for
    // before the key is sent. A null result means it never became active; callers test the pointer
    // with QVERIFY.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    // Ctrl+T goes to the widget that has the focus, as real typing would, so the shortcut must
    // also work from inside a text box. The window itself gets the key when no child has the
    // focus.
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_T,
                    Qt::ControlModifier);
    auto *entry = window->findChild<ui::StepsEntry *>();
    return entry ? entry->steps_window() : nullptr;
}

// Takes the first table under the given widget and casts its model. The result is null both when
// there is no table and when the table holds some other kind of model.
ui::StepsTableModel *table_model(QWidget *steps)
{
    auto *table = steps->findChild<QTableView *>();
    return table ? qobject_cast<ui::StepsTableModel *>(table->model()) : nullptr;
}

// Joins a column's cells from top to bottom with no separator, so a column of single characters
// reads back as the text it stands for. Empty cells add nothing.
QString column_text(ui::StepsTableModel *model, int column)
{
    QString text;
    for (int r = 0; r < model->rowCount(); ++r)
        text += model->text(r, column);
    return text;
}

// Compares the whole label, so an ellipsis in it counts: "Save as WAV" would not find "Save as
// WAV…". Null when no button matches.
QPushButton *button_in(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The nine letters named in a rotor path's description, in order.
QString path_letters(const QString &description)
{
    // The rotor number is matched but not captured; only the capital after the stage name is kept.
    // For example, "plugboard A, rotor 3 C" gives "AC".
    static const QRegularExpression stage(
        QStringLiteral("(?:plugboard|rotor [123]|reflector) ([A-Z])"));
    QString letters;
    // Stage names ahead of "Path:" are passed over, so only the letters of the path itself are
    // collected.
    const int start = description.indexOf(QStringLiteral("Path:"));
    auto it = stage.globalMatch(description.mid(start));
    while (it.hasNext())
        letters += it.next().captured(1);
    return letters;
}

// What a Steps window at its default size cuts: a column beyond the table's right edge,
// or a column narrower than its title or one of its cells. Empty when all shows whole.
QString cut_columns(QWidget *steps)
{
    auto *table = steps->findChild<QTableView *>();
    if (!table)
        return QStringLiteral("no table");
    const QHeaderView *header = table->horizontalHeader();
    // The header's length is the sum of all column widths. If it exceeds the viewport, the table
    // has to scroll sideways and its last columns are out of sight.
    if (header->length() > table->viewport()->width())
        return QStringLiteral("columns %1 px wide in a table showing %2 px")
            .arg(header->length())
            .arg(table->viewport()->width());
    const QFontMetrics metrics = table->fontMetrics();
    for (int c = 0; c < header->count(); ++c) {
        // The size hint is the width the header asks for to show its title whole, so a narrower
        // section means a cut title.
        if (header->sectionSize(c) < header->sectionSizeHint(c))
            return QStringLiteral("the title of column %1 is cut").arg(c + 1);
        // At most the first 50 rows are measured, which bounds the work for long tables. The first
        // cell found too wide ends the search and is named in the result, counting rows and
        // columns from 1.
        for (int r = 0; r < std::min(table->model()->rowCount(), 50); ++r) {
            const QString cell = table->model()->index(r, c).data().toString();
            if (metrics.horizontalAdvance(cell) > header->sectionSize(c))
                return QStringLiteral("cell %1, %2 (\"%3\") is cut")
                    .arg(r + 1)
                    .arg(c + 1)
                    .arg(cell);
        }
    }
    return QString();
}

// Collects every message Qt would write on the console.
QStringList *g_messages = nullptr;
// A Qt message handler is a plain function with no user data, so it reaches the test's list
// through g_messages. With that pointer null the message is dropped.
void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (g_messages)
        g_messages->append(text);
}

}  // namespace

// Each slot builds its own cipher windows, so no slot depends on what another left behind. QVERIFY
// and QCOMPARE leave the slot at the first failure, which is why pointers are verified before the
// lines that use them.
class TestStepsContent : public QObject {
    Q_OBJECT

private slots:
    // Enciphers one text twice, once through the window and once by calling the actions on a
    // separate machine, then holds the table, the drawing and the stepping controls against the
    // second run's rows.
    void enigmaTableAndDrawingFollowTheSteps()
    {
        EnigmaApp window(nullptr);
        CIPHERDESK_PRESS(&window, QStringLiteral("Set Settings"));
        window.input_text->setText(QStringLiteral("Attack at dawn"));
        CIPHERDESK_PRESS(&window, QStringLiteral("Encrypt"));
        // Takes everything after the first line break, because the first line of the result box is
        // not part of the ciphertext.
        const QString ciphertext = window.output_text->toPlainText().section(QLatin1Char('\n'), 1);

        // The steps model of the same press, on a machine set the same way.
        EnigmaEncryptMenu machine;
        // The window's settings were applied without editing them, so these values have to equal
        // the ones it starts with. If the window's starting rotors, reflector, positions or
        // plugboard pairs change, this call must change too.
        QVERIFY(actions::set_enigma_settings(machine, QStringLiteral("I II III"),
                                             QStringLiteral("B"), QStringLiteral("1 2 3"),
                                             QStringLiteral("AB CD EF")));
        steps::EnigmaSteps expected;
        QVERIFY(
            actions::encipher_enigma_text(machine, QStringLiteral("Attack at dawn"), &expected));
        const std::vector<steps::EnigmaRow> &rows = expected.rows.list();

        ui::StepsWindow *steps = open_steps(&window);
        QVERIFY(steps && steps->isVisible());
        ui::StepsTableModel *model = table_model(steps);
        QVERIFY(model);
        // The row counts are compared before anything else because the loops below index rows by
        // the table's row number.
        QCOMPARE(model->rowCount(), int(rows.size()));
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Input"));
        // The output column gives the result box's ciphertext.
        QCOMPARE(column_text(model, 1).replace(QStringLiteral("(space)"), QStringLiteral(" ")),
                 ciphertext);
        for (int r = 0; r < model->rowCount(); ++r) {
            const steps::EnigmaRow &row = rows[std::size_t(r)];
            // Columns 0 and 1 hold input and output, so path stage 0 is in column 2 and stage 8 in
            // column 10. A row that is not a letter has no path, and its nine cells must be empty.
            for (int stage = 0; stage < 9; ++stage)
                QCOMPARE(model->text(r, 2 + stage), row.kind == steps::EnigmaKind::Letter
                                                        ? QString(row.path[std::size_t(stage)])
                                                        : QString());
        }

        // Next, the slider, the Left/Right keys and the table's selection move together,
        // and the drawing describes the selected letter's path.
        auto *drawing = steps->findChild<ui::RotorPathDrawing *>();
        auto *stepper = steps->findChild<ui::RowStepper *>();
        auto *table = steps->findChild<QTableView *>();
        QVERIFY(drawing && stepper && table);
        // Nothing selects a row before the loop, so the first pass also checks that the view opens
        // on row 0. Each later pass checks the row reached by the click that ended the pass
        // before.
        for (int r = 0; r < int(rows.size()); ++r) {
            QCOMPARE(stepper->current(), r);
            QCOMPARE(table->currentIndex().row(), r);
            QCOMPARE(stepper->slider()->value(), r);
            const steps::EnigmaRow &row = rows[std::size_t(r)];
            const QString description = drawing->accessibleDescription();
            if (row.kind == steps::EnigmaKind::Letter) {
                QString nine;
                for (QChar c : row.path)
                    nine += c;
                QCOMPARE(path_letters(description), nine);
            } else {
                QVERIFY2(description.contains(QStringLiteral("nothing stepped")),
                         qPrintable(description));
            }
            // On the last row this click has nowhere to go and must leave the selection there. The
            // Left key below relies on that: from row n - 1 it has to land on n - 2.
            QTest::mouseClick(stepper->next_button(), Qt::LeftButton);
        }
        // The key is sent to the drawing, not to the stepper, so this also checks that the drawing
        // passes the arrow keys on.
        QTest::keyClick(drawing, Qt::Key_Left);
        QCOMPARE(stepper->current(), int(rows.size()) - 2);
        QTest::keyClick(drawing, Qt::Key_Right);
        QCOMPARE(stepper->current(), int(rows.size()) - 1);
        // The loop moved the stepper and watched the others. Now the slider leads and the table
        // must follow, then the table leads and the stepper must follow.
        stepper->slider()->setValue(0);
        QCOMPARE(table->currentIndex().row(), 0);
        // Row 3 is the second "a" of "Attack", a letter, so its description must name all nine
        // stages.
        table->selectRow(3);
        QCOMPARE(stepper->current(), 3);
        QCOMPARE(path_letters(drawing->accessibleDescription()).size(), 9);

        // Pressed again while open: the window follows, with the rotors further on.
        const QString first_outputs = column_text(model, 1);
        // The rotors stay where the first press left them, so the same plaintext must now give a
        // different ciphertext. The old column was copied beforehand to compare against.
        CIPHERDESK_PRESS(&window, QStringLiteral("Encrypt"));
        // The model is looked up again because the second press brings a view of its own; the
        // pointers taken from the first view are not used after it.
        ui::StepsTableModel *again = table_model(steps);
        QVERIFY(again);
        QCOMPARE(column_text(again, 1).replace(QStringLiteral("(space)"), QStringLiteral(" ")),
                 window.output_text->toPlainText().section(QLatin1Char('\n'), 1));
        QVERIFY(column_text(again, 1) != first_outputs);
    }

    void enigmaFailureSaysWhereItStopped()
    {
        EnigmaApp window(nullptr);
        CIPHERDESK_PRESS(&window, QStringLiteral("Set Settings"));
        // U+00C9 is an accented E, which the machine refuses. It stands third, and the message
        // counts from 1, hence "character 3".
        window.input_text->setText(QStringLiteral("AB\u00C9C"));
        CIPHERDESK_PRESS(&window, QStringLiteral("Encrypt"));
        ui::StepsWindow *steps = open_steps(&window);
        QVERIFY(steps);
        bool told = false;
        // Both phrases must appear in the same label. Although A and B come before the bad
        // character, the whole text is refused: no rotor has moved and the table has no rows.
        for (QLabel *label : steps->findChildren<QLabel *>())
            told |= label->text().contains(QStringLiteral("stopped at character 3")) &&
                    label->text().contains(QStringLiteral("Nothing stepped"));
        QVERIFY(told);
        QCOMPARE(table_model(steps)->rowCount(), 0);
    }

    // Covers the shift arithmetic in the table, the description of the strips, a key far too long
    // to display, and the message for an empty key.
    void caesarTableStripsAndKeys()
    {
        CaesarEncryptMenu window(nullptr);
        window.show();
        cipherdesk::testing::type_into(window.plaintext_input, QStringLiteral("Hello, World!"));
        cipherdesk::testing::type_into(window.key_input, QStringLiteral("3"));
        CIPHERDESK_PRESS(&window, QStringLiteral("Encrypt"));
        ui::StepsWindow *steps = open_steps(&window);
        QVERIFY(steps);
        ui::StepsTableModel *model = table_model(steps);
        QVERIFY(model);
        // Letters and runs of other characters: the output column is the shifted text.
        QString shifted;
        // A run that is not letters shows "(the same)" in column 4, so its text is taken from the
        // input column instead. H gives K, the comma and space are copied, and the whole reads
        // "Khoor, Zruog!".
        for (int r = 0; r < model->rowCount(); ++r)
            shifted += model->text(r, 4) == QLatin1String("(the same)") ? model->text(r, 0)
                                                                        : model->text(r, 4);
        QCOMPARE(shifted.replace(QStringLiteral("(space)"), QStringLiteral(" ")),
                 QStringLiteral("Khoor, Zruog!"));
        // 72 is the code of H and 65 that of A, so H is letter 7; 7 + 3 = 10, which is K counting
        // from A = 0.
        QCOMPARE(model->text(0, 3), QStringLiteral("(72 \u2212 65 + 3) mod 26 = 10"));
        auto *strips = steps->findChild<ui::CaesarStrips *>();
        QVERIFY(strips);
        QVERIFY2(strips->accessibleDescription().contains(QStringLiteral("H becomes K")),
                 qPrintable(strips->accessibleDescription()));

        // A million-digit key: the Steps view of that press (the window's own key box
        // takes long to lay out a line that long, so the view is made here directly).
        ui::StepsWindow long_key(window.windowTitle());
        // The key is a 1 followed by 999999 zeros, which makes the 1000000 digits that the summary
        // must mention.
        long_key.show_view(
            ui::caesar_steps_view(CaesarDirection::Encrypt, QStringLiteral("Hello"),
                                  QStringLiteral("1") + QString(999999, QLatin1Char('0'))));
        long_key.show();
        auto *key_box = long_key.findChild<QLineEdit *>();
        QVERIFY(key_box);
        QVERIFY2(key_box->text().size() < 400, "a long key is summarised");
        QVERIFY2(key_box->text().contains(QStringLiteral("1000000 digits")),
                 qPrintable(key_box->text()));
        // The powers of 10 modulo 26 run 10, 22, 12, 16, 4, 14 and then repeat. 999999 leaves 3
        // when divided by 6, so the third value, 12, applies: H is 7, 7 + 12 = 19, and letter 19
        // is T.
        QCOMPARE(table_model(&long_key)->text(0, 4), QStringLiteral("T"));  // 10^999999 mod 26 = 12

        // An empty key: the window's message.
        cipherdesk::testing::type_into(window.key_input, QString());
        // The Steps window is still open from the first press and follows this one, so its labels
        // are searched without opening it again. The label may hold more text around the window's
        // message.
        CIPHERDESK_PRESS(&window, QStringLiteral("Encrypt"));
        bool told = false;
        for (QLabel *label : steps->findChildren<QLabel *>())
            told |= label->text().contains(window.result_label->toPlainText());
        QVERIFY(told);
    }

    void morseTableTimingAndQuietSound()
    {
        MorseEncryptMenu window(nullptr);
        window.show();
        // The question mark is there as a character this encoder has no code for, so the table
        // gets four rows but only three codes.
        cipherdesk::testing::type_into(window.plaintext_input, QStringLiteral("SOS?"));
        CIPHERDESK_PRESS(&window, QStringLiteral("Encrypt"));
        // Messages are caught only while the Steps window opens. The handler is restored before
        // g_messages is cleared, and no check that could leave the slot stands in between, so the
        // pointer cannot outlive this local list. A message containing "does not support" is
        // tolerated.
        QStringList messages;
        g_messages = &messages;
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        ui::StepsWindow *steps = open_steps(&window);
        qInstallMessageHandler(previous);
        g_messages = nullptr;
        QVERIFY(steps);
        // Opening it, sound probe included, writes nothing on the console.
        for (const QString &m : messages)
            QVERIFY2(m.contains(QStringLiteral("does not support")), qPrintable(m));

        ui::StepsTableModel *model = table_model(steps);
        QVERIFY(model);
        QCOMPARE(model->rowCount(), 4);
        // U+2423 is a visible mark for the space that ends a code, here the three dots of S. The
        // last row shows "[-]" in place of a code.
        QCOMPARE(model->text(0, 3), QStringLiteral("...\u2423"));
        QCOMPARE(model->text(3, 3), QStringLiteral("[-]"));

        // The strip and the model agree on the length; the strip starts at the code of
        // the selected character.
        steps::MorseSteps traced;
        const QString code = actions::encode_morse_text(QStringLiteral("SOS?"), &traced);
        // The length is worked out twice, by the trace while encoding and by morse_timing from the
        // finished code, and the two must agree.
        QCOMPARE(qint64(traced.total_units), morse_timing(code).units);
        auto *strip = steps->findChild<ui::MorseTimingStrip *>();
        auto *stepper = steps->findChild<ui::RowStepper *>();
        QVERIFY(strip && stepper);
        // Lengths are in units: a dot is 1, a gap inside a code is 1, and 3 separate one code from
        // the next. The total is three because "?" has no code.
        QVERIFY2(strip->accessibleDescription().contains(
                     QStringLiteral("Code 1 of 3: dot 1, gap 1, dot 1, gap 1, dot 1, then 3 "
                                    "units between codes")),
                 qPrintable(strip->accessibleDescription()));
        // Moves to the O, whose three dashes last 3 units each. The strip must follow the stepper
        // without being told separately.
        stepper->next();
        QVERIFY2(strip->accessibleDescription().contains(
                     QStringLiteral("Code 2 of 3: dash 3, gap 1, dash 3, gap 1, dash 3")),
                 qPrintable(strip->accessibleDescription()));

        // Play works only with an audio device, and says why in one line when it cannot.
        QPushButton *play = button_in(steps, QStringLiteral("Play"));
        QVERIFY(play && button_in(steps, QStringLiteral("Stop")) &&
                button_in(steps, QStringLiteral("Save as WAV\u2026")));
        // An empty optional means sound can be played. The checks follow from that value, so the
        // test holds on machines with and without an audio device.
        const auto reason = ui::MorsePlayer::unavailable_reason();
        QCOMPARE(play->isEnabled(), !reason.has_value());
        if (reason) {
            QVERIFY(!reason->contains(QLatin1Char('\n')));
            bool shown = false;
            for (QLabel *label : steps->findChildren<QLabel *>())
                shown |= label->text() == *reason;
            QVERIFY(shown);
        }
        // A screen reader announces a spin box by its accessible name; without one the user would
        // hear only a number.
        for (QSpinBox *spin : steps->findChildren<QSpinBox *>())
            QVERIFY(!spin->accessibleName().isEmpty());
    }

    void binaryDecodingShowsSkips()
    {
        BinaryDecryptMenu window(nullptr);
        window.show();
        // 1001000 is 72, the code of H, and 1101001 is 105, the code of i. Between them stand a
        // stray "x" outside the brackets and a group whose digit 2 is not binary.
        cipherdesk::testing::type_into(window.plaintext_input,
                                       QStringLiteral("[1001000]x[12][1101001]"));
        CIPHERDESK_PRESS(&window, QStringLiteral("Decrypt"));
        ui::StepsWindow *steps = open_steps(&window);
        QVERIFY(steps);
        ui::StepsTableModel *model = table_model(steps);
        QVERIFY(model);
        QString characters, reasons;
        for (int r = 0; r < model->rowCount(); ++r) {
            // Skipped pieces leave the character column empty, so joining it yields just "Hi". The
            // reasons are joined with a bar to keep neighbouring ones apart in a failure message.
            characters += model->text(r, 3);
            reasons += model->text(r, 4) + QLatin1Char('|');
        }
        QCOMPARE(characters, QStringLiteral("Hi"));
        QVERIFY2(reasons.contains(QStringLiteral("not a base-2 whole number")),
                 qPrintable(reasons));
    }

    // Rebuilds the CBC chain from the table's own hex cells and checks each link, then compares
    // the joined ciphertext with the result box.
    void aesBlocksAndChainDrawing()
    {
        AESEncryptMenu window(nullptr);
        window.show();
        const QString text = QStringLiteral("Meet me at the library at noon, bring the book.");
        cipherdesk::testing::type_into(window.plaintext_input, text);
        cipherdesk::testing::type_into(window.key_input,
                                       QStringLiteral("a secret key of thirty-two bytes"));
        cipherdesk::testing::type_into(window.IV_input,
                                       QStringLiteral("000102030405060708090a0b0c0d0e0f"));
        CIPHERDESK_PRESS(&window, QStringLiteral("Encrypt"));
        ui::StepsWindow *steps = open_steps(&window);
        QVERIFY(steps);
        ui::StepsTableModel *model = table_model(steps);
        QVERIFY(model);
        // 47 bytes and one byte of padding: three blocks, chained as CBC chains them.
        QCOMPARE(model->rowCount(), 3);
        // Holds the block that the next plaintext is XORed with: the IV for the first row, then
        // the ciphertext of the row before.
        QByteArray previous = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        // 47 bytes need one more to fill 48, and PKCS#7 padding gives each added byte the number
        // of bytes added, here 01.
        QByteArray padded = text.toUtf8() + QByteArray(1, '\x01');
        QByteArray all;
        for (int r = 0; r < 3; ++r) {
            const QByteArray plain = QByteArray::fromHex(model->text(r, 0).toLatin1());
            const QByteArray xored = QByteArray::fromHex(model->text(r, 1).toLatin1());
            const QByteArray cipher = QByteArray::fromHex(model->text(r, 2).toLatin1());
            QCOMPARE(plain, padded.mid(16 * r, 16));
            // Column 1 must be the plaintext block XORed byte by byte with the previous ciphertext
            // block, which is what goes into the cipher.
            for (int k = 0; k < 16; ++k)
                QCOMPARE(char(plain[k] ^ previous[k]), xored[k]);
            previous = cipher;
            all += cipher;
        }
        // The result box puts a caption and ": " before the Base64 text, so only the part after
        // the first ": " is compared.
        QCOMPARE(QString::fromLatin1(all.toBase64()),
                 window.result_label->toPlainText().section(QStringLiteral(": "), 1));
        auto *drawing = steps->findChild<ui::CbcChainDrawing *>();
        auto *stepper = steps->findChild<ui::RowStepper *>();
        QVERIFY(drawing && stepper);
        // Rows count from 0 and blocks from 1, so row 1 is block 2. It is chained to C_1, the
        // ciphertext in row 0.
        stepper->set_current(1);
        const QString description = drawing->accessibleDescription();
        QVERIFY2(description.contains(QStringLiteral("Block 2")) &&
                     description.contains(QStringLiteral("XOR C_1 ") + model->text(0, 2)) &&
                     description.contains(QStringLiteral("AES-256")),
                 qPrintable(description));
        bool names_size = false;
        // The key typed above is 32 characters of ASCII, so 32 bytes, and that length is what
        // selects AES-256.
        for (QLineEdit *fact : steps->findChildren<QLineEdit *>())
            names_size |= fact->text() == QStringLiteral("32 bytes: AES-256");
        QVERIFY(names_size);
    }

    // The rotor machine's thirteen columns, the AES blocks' three 32-digit columns, and
    // the others, each whole when the Steps window opens on a screen with room.
    void everyTitleAndCellWholeAtTheDefaultSize()
    {
        EnigmaApp enigma(nullptr);
        CIPHERDESK_PRESS(&enigma, QStringLiteral("Set Settings"));
        enigma.input_text->setText(QStringLiteral("Attack at dawn, attack at dawn"));
        CIPHERDESK_PRESS(&enigma, QStringLiteral("Encrypt"));
        AESEncryptMenu aes(nullptr);
        aes.show();
        cipherdesk::testing::type_into(aes.plaintext_input, QStringLiteral("Meet me at noon."));
        cipherdesk::testing::type_into(aes.key_input, QStringLiteral("sixteen byte key"));
        cipherdesk::testing::type_into(aes.IV_input,
                                       QStringLiteral("000102030405060708090a0b0c0d0e0f"));
        CIPHERDESK_PRESS(&aes, QStringLiteral("Encrypt"));
        CaesarEncryptMenu caesar(nullptr);
        caesar.show();
        cipherdesk::testing::type_into(caesar.plaintext_input, QStringLiteral("Hello, World!"));
        cipherdesk::testing::type_into(caesar.key_input, QStringLiteral("-29"));
        CIPHERDESK_PRESS(&caesar, QStringLiteral("Encrypt"));
        BinaryDecryptMenu binary(nullptr);
        binary.show();
        cipherdesk::testing::type_into(binary.plaintext_input,
                                       QStringLiteral("[1001000] x [12][1101001] [10"));
        CIPHERDESK_PRESS(&binary, QStringLiteral("Decrypt"));
        for (QWidget *window : std::initializer_list<QWidget *>{&enigma, &aes, &caesar, &binary}) {
            ui::StepsWindow *steps = open_steps(window);
            QVERIFY(steps);
            // Column and viewport widths are measured below, so the window has to be on screen and
            // laid out first.
            QVERIFY(QTest::qWaitForWindowExposed(steps));
            // Qt's offscreen screen is narrower than the Enigma's table: there the window is
            // sized down to the screen and the table scrolls. A screen with room shows the
            // window at its first view's width, at most 1280.
            steps->resize(std::clamp(steps->layout()->sizeHint().width(), steps->width(), 1280),
                          steps->height());
            // An empty string means nothing is cut. Otherwise it describes the first problem
            // found, and the window's title is put in front to tell which of the four failed.
            const QString cut = cut_columns(steps);
            QVERIFY2(cut.isEmpty(), qPrintable(window->windowTitle() + QStringLiteral(": ") + cut));
            QVERIFY(steps->width() <= 1280);
            steps->close();
        }
    }

    // Reads the facts shown for a real key pair and looks for private key text among them, then
    // checks that a refused decryption gives its reason.
    void rsaShowsSizesAndNothingSecret()
    {
        RSAEncryptMenu window(nullptr);
        window.show();
        cipherdesk::testing::type_into(window.plaintext_input, QStringLiteral("hello"));
        // This press fails for want of a key, yet the Steps window must still open. It stays open
        // and follows the two presses below.
        CIPHERDESK_PRESS(&window, QStringLiteral("Encrypt"));  // no key yet
        ui::StepsWindow *steps = open_steps(&window);
        QVERIFY(steps);
        CIPHERDESK_PRESS(&window, QStringLiteral("Generate Keys"));
        CIPHERDESK_PRESS(&window, QStringLiteral("Encrypt"));
        QStringList facts;
        // Each fact is a line edit whose accessible name is its caption, so joining name and text
        // gives lines such as "Modulus: 2048 bits".
        for (QLineEdit *fact : steps->findChildren<QLineEdit *>())
            facts << fact->accessibleName() + QStringLiteral(": ") + fact->text();
        const QString all = facts.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("Modulus: 2048 bits")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Public exponent: 65537")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("= 190 bytes")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Message: 5 bytes, within the limit")),
                 qPrintable(all));
        // An RSA ciphertext is as long as the modulus: 2048 bits / 8 = 256 bytes, however short
        // the message.
        QVERIFY2(all.contains(QStringLiteral("Ciphertext: 256 bytes")), qPrintable(all));
        // Labels are searched separately because the joined facts cover only the line edits.
        for (QLabel *label : steps->findChildren<QLabel *>())
            QVERIFY(!label->text().contains(QStringLiteral("PRIVATE KEY")));
        QVERIFY(!all.contains(QStringLiteral("PRIVATE KEY")));

        // A refused ciphertext opens and says what refused it.
        RSADecryptMenu decrypt(nullptr);
        decrypt.show();
        cipherdesk::testing::type_into(decrypt.ciphertext_input, QStringLiteral("zz"));
        // A matching private key is supplied, so the refusal comes from the ciphertext "zz" and
        // not from a missing key.
        decrypt.private_key_output->setPlainText(*window.private_key);
        CIPHERDESK_PRESS(&decrypt, QStringLiteral("Decrypt"));
        ui::StepsWindow *refused = open_steps(&decrypt);
        QVERIFY(refused);
        bool told = false;
        for (QLabel *label : refused->findChildren<QLabel *>())
            told |= label->text().contains(decrypt.result_label->toPlainText());
        QVERIFY(told);
    }

    // Hostile texts open a Steps window that shows something for every row: NUL and lone
    // surrogates through the windows, and a megabyte through the views themselves (the
    // windows' own boxes take long to lay out a line that long).
    void badInputsOpen()
    {
        // U+D800 is followed by "b" and U+DC00 by nothing, so neither half finds a partner and
        // both stay lone surrogates. The NUL checks that the text is not cut short at a zero
        // character.
        const QString nul_and_surrogates =
            QStringLiteral("a") + QChar(0) + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
        MorseEncryptMenu morse_window(nullptr);
        BinaryEncryptMenu binary_window(nullptr);
        CaesarEncryptMenu caesar_window(nullptr);
        // Of the three windows only Caesar takes a key; without one its press would end in the
        // empty-key message and give no rows.
        caesar_window.key_input->setPlainText(QStringLiteral("5"));
        for (TextCipherWindow *w : std::initializer_list<TextCipherWindow *>{
                 &morse_window, &binary_window, &caesar_window}) {
            w->show();
            w->plaintext_input->setPlainText(nul_and_surrogates);
            CIPHERDESK_PRESS(w, QStringLiteral("Encrypt"));
            ui::StepsWindow *steps = open_steps(w);
            QVERIFY(steps && steps->isVisible());
            ui::StepsTableModel *model = table_model(steps);
            QVERIFY(model && model->rowCount() > 0);
            for (int r = 0; r < model->rowCount(); ++r)
                QVERIFY(!model->text(r, 0).isEmpty());
        }
        // Row 0 is the "a", so the NUL is in row 1 and the high surrogate in row 2. Each is shown
        // by its code point, as neither has a glyph to display.
        const ui::StepsTableModel *model =
            table_model(morse_window.findChild<ui::StepsEntry *>()->steps_window());
        QCOMPARE(model->text(1, 0), QStringLiteral("(U+0000)"));
        QCOMPARE(model->text(2, 0), QStringLiteral("(lone surrogate U+D800)"));

        // The line is 22 characters long and 1048576 / 22 rounds down to 47662, so the text has
        // 1048564 characters, just under a megabyte's count.
        const QString megabyte = QStringLiteral("Attack at dawn, 1944!\n").repeated((1 << 20) / 22);
        // The unary plus turns each lambda into a plain function pointer. Without it the three
        // would have different types and could not share one initializer list.
        for (auto make : {+[](const QString &t) { return ui::morse_steps_view(true, t); },
                          +[](const QString &t) { return ui::binary_steps_view(true, t); },
                          +[](const QString &t) {
                              return ui::caesar_steps_view(CaesarDirection::Encrypt, t,
                                                           QStringLiteral("7"));
                          }}) {
            ui::StepsWindow steps(QStringLiteral("big"));
            steps.show_view(make(megabyte));
            steps.show();
            QVERIFY(QTest::qWaitForWindowExposed(&steps));
            ui::StepsTableModel *big = table_model(&steps);
            // The bound lies below the 47662 repeated lines, so a table with even one row for each
            // line would pass, while one cut short early would not.
            QVERIFY(big && big->rowCount() > 40000);
            QVERIFY(!big->text(big->rowCount() - 1, 0).isEmpty());
        }
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// class, for the Q_OBJECT code to be built.
CIPHERDESK_GUI_TEST_MAIN(TestStepsContent)
#include "test_steps_content.moc"
