// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/crypto_steps.h"

#include "windows/steps_view_common.h"

#include <QFontDatabase>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace cipherdesk::ui {

namespace {

// Long byte strings are shown for their first 64 bytes, then counted.
QString hex_start(const QByteArray &bytes)
{
    // The limit is inclusive: 64 bytes print whole, while 65 print the first 64, an ellipsis and
    // "(65 bytes)", which is the full length and not the number left out.
    if (bytes.size() <= 64)
        return spaced_hex(bytes);
    return spaced_hex(bytes.left(64)) + QStringLiteral(" \u2026 (%1 bytes)").arg(bytes.size());
}

QLabel *add_note(QVBoxLayout *layout, const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label is created without a parent; adding it to a layout already installed on a widget
    // gives that widget ownership.
    layout->addWidget(label);
    return label;
}

// The check that refused the input, and what the window said, when there is either.
void add_refusal(QVBoxLayout *layout, const QString &refused_by, const QString &message)
{
    if (refused_by.isEmpty() && message.isEmpty())
        return;
    // With both parts the note reads "<check>. The window said: <message>"; a missing part is
    // dropped together with its own wording.
    add_note(layout,
             (refused_by.isEmpty() ? QString() : refused_by + QStringLiteral(". ")) +
                 (message.isEmpty() ? QString() : QStringLiteral("The window said: ") + message));
}

}  // namespace

// The direction and key size are set here, while show_block changes only the block and its
// predecessor. Starting with a null block gives the widget an accessible description before any
// row is chosen.
CbcChainDrawing::CbcChainDrawing(bool encrypt, int aes_bits, QWidget *parent)
    : QWidget(parent), encrypt_(encrypt), aes_bits_(aes_bits)
{
    setAccessibleName(QStringLiteral("CBC chain"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    show_block(nullptr, QByteArray());
}

// Stores what paintEvent will draw and words the same facts for screen readers. The row is copied,
// so the pointer need only be valid during the call; null clears the drawing. The caller must pass
// the matching previous bytes: the IV for block 1, otherwise the ciphertext of the block before.
void CbcChainDrawing::show_block(const steps::AesBlockRow *block, const QByteArray &previous)
{
    if (block)
        block_ = *block;
    else
        block_.reset();
    previous_ = previous;
    if (!block_) {
        setAccessibleDescription(QStringLiteral("No block."));
    } else {
        // Block indexes count from 1, so block 3 is chained to C_2 and block 1 to the IV.
        const int i = block_->index;
        const QString before =
            i == 1 ? QStringLiteral("the IV") : QStringLiteral("C_%1").arg(i - 1);
        // Each arg call fills the lowest-numbered markers still left, so the calls must follow the
        // marker numbers. The first one replaces every %1 at once, and the four-argument call in
        // the encryption text then fills %2 to %5.
        setAccessibleDescription(
            encrypt_ ? QStringLiteral("Block %1: P_%1 %2 XOR %3 %4 gives %5; AES-%6 with the key "
                                      "gives C_%1 %7.")
                           .arg(i)
                           .arg(hex(block_->plain), before, hex(previous_), hex(block_->xored))
                           .arg(aes_bits_)
                           .arg(hex(block_->cipher))
                     : QStringLiteral("Block %1: AES-%2 decryption of C_%1 %3 gives %4; XOR %5 "
                                      "%6 gives P_%1 %7.")
                           .arg(i)
                           .arg(aes_bits_)
                           .arg(hex(block_->cipher), hex(block_->xored), before, hex(previous_),
                                hex(block_->plain)));
    }
    update();
}

namespace {

// The chain's boxes, arrows and XOR sign, in the palette's colours.
struct ChainPainter {
    // Both references point at objects used by the running paintEvent, so a ChainPainter must not
    // be kept beyond it.
    QPainter &p;
    const QPalette &pal;
    QFont font;  // box titles
    QFont mono;  // the bytes

    // The title goes in the upper half and the bytes in the lower. In a box 48 high, the title's
    // area runs from 2 to 24 and the bytes' area from 24 to 46. An accented box gets a thicker
    // border in the highlight colour.
    void box(const QRectF &r, const QString &title, const QString &bytes, bool accent)
    {
        p.setPen(QPen(pal.color(accent ? QPalette::Highlight : QPalette::Mid), accent ? 2 : 1));
        p.setBrush(pal.color(QPalette::Base));
        p.drawRoundedRect(r, 4, 4);
        p.setPen(pal.color(QPalette::Text));
        p.setFont(font);
        p.drawText(r.adjusted(4, 2, -4, -r.height() / 2), Qt::AlignCenter, title);
        p.setFont(mono);
        p.drawText(r.adjusted(4, r.height() / 2, -4, -2), Qt::AlignCenter, bytes);
    }

    void arrow(QPointF from, QPointF to)
    {
        p.setPen(QPen(pal.color(QPalette::WindowText), 1.5));
        p.drawLine(from, to);
        // The line runs backwards from the tip, so shortening and turning it keeps the tip fixed.
        // For an arrow pointing straight down the backward angle is 90 degrees, and the two
        // 7-pixel strokes of the head lie at 115 and 65.
        const QLineF line(to, from);
        const qreal size = 7;
        QLineF a = line;
        a.setLength(size);
        a.setAngle(line.angle() + 25);
        QLineF b = line;
        b.setLength(size);
        b.setAngle(line.angle() - 25);
        p.drawLine(a);
        p.drawLine(b);
    }

    void xor_sign(QPointF at, qreal r)
    {
        p.setPen(QPen(pal.color(QPalette::WindowText), 1.5));
        // box() leaves the Base brush set on the painter; without this reset the circle would be
        // filled.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(at, r, r);
        p.drawLine(at - QPointF(r, 0), at + QPointF(r, 0));
        p.drawLine(at - QPointF(0, r), at + QPointF(0, r));
    }
};

}  // namespace

// Works out all positions from the current width and height, so the chain scales with the window.
// It draws the four boxes first, then the arrows that join them, and the XOR sign last.
void CbcChainDrawing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    if (!block_) {
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("No block to show."));
        return;
    }
    const int i = block_->index;
    const qreal w = width();
    const qreal h = height();
    const qreal box_w = w * 0.42;
    // A box takes 16% of the height within limits: 32 pixels at a height of 200, 24 at any height
    // below 150 and 48 at any above 300.
    const qreal box_h = std::clamp(h * 0.16, 24.0, 48.0);
    QFont font = p.font();
    // The smaller of the two measures wins, so neither a low box nor a narrow window makes titles
    // overflow easily. With a box 32 high and a width of 600, 11.52 and 10 give 10 pixels.
    font.setPixelSize(std::clamp(int(std::min(box_h * 0.36, w / 60.0)), 7, 15));
    QFont mono = font;
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    // 32 hexadecimal digits fit the box's width.
    mono.setPixelSize(std::clamp(int(box_w / (32 * 0.66)), 6, 15));
    ChainPainter chain{p, pal, font, mono};

    const QString before = i == 1 ? QStringLiteral("IV") : QStringLiteral("C%1").arg(i - 1);
    const qreal cx = w * 0.5;
    // Top edges of the four rows. At a height of 250 they are 10, 75, 140 and 200 with boxes 40
    // high, so the last box ends at 240 and leaves the same margin as the top.
    const qreal rows[4] = {h * 0.04, h * 0.30, h * 0.56, h * 0.80};
    const QRectF top(cx - box_w / 2, rows[0], box_w, box_h);
    const qreal xor_r = std::max<qreal>(9, box_h * 0.3);
    const QRectF bottom(cx - box_w / 2, rows[3], box_w, box_h);
    // Encryption: P_i, XOR C_(i-1), AES, C_i. Decryption: C_i, AES decryption, XOR
    // C_(i-1), P_i. The XOR stands in row 1 or row 2, C_(i-1) beside it.
    const int xor_row = encrypt_ ? 1 : 2;
    const int aes_row = encrypt_ ? 2 : 1;
    const QRectF aes(cx - box_w / 2, rows[aes_row], box_w, box_h);
    // This box spans 1% to 43% of the width and the centre boxes 29% to 71%. They would overlap in
    // one row, but the side box stands in the XOR's row, where there is no centre box. At a width
    // of 600 its right edge is 258, leaving room for the arrow to the sign at 300.
    const QRectF side(w * 0.01, rows[xor_row], box_w, box_h);
    const QPointF xor_at(cx, rows[xor_row] + box_h / 2);
    chain.box(top, encrypt_ ? QStringLiteral("P%1").arg(i) : QStringLiteral("C%1").arg(i),
              hex(encrypt_ ? block_->plain : block_->cipher), false);
    chain.box(side, before, hex(previous_), false);
    // The same field serves both directions: when encrypting, these bytes are what goes into AES,
    // and when decrypting, what comes out of it before the XOR.
    chain.box(aes,
              (encrypt_ ? QStringLiteral("AES-%1 with the key")
                        : QStringLiteral("AES-%1 decryption with the key"))
                  .arg(aes_bits_),
              hex(block_->xored), true);
    chain.box(bottom, encrypt_ ? QStringLiteral("C%1").arg(i) : QStringLiteral("P%1").arg(i),
              hex(encrypt_ ? block_->cipher : block_->plain), false);
    // What enters the XOR from above is the plaintext when encrypting and the output of AES when
    // decrypting.
    const QRectF &into_xor = encrypt_ ? top : aes;
    chain.arrow(QPointF(cx, into_xor.bottom()), QPointF(cx, xor_at.y() - xor_r));
    chain.arrow(QPointF(side.right(), xor_at.y()), QPointF(cx - xor_r, xor_at.y()));
    // The two arrows still to draw depend on the direction: encrypting goes from XOR to AES to the
    // bottom box, decrypting from the top box to AES and from XOR to the bottom box.
    if (encrypt_) {
        chain.arrow(QPointF(cx, xor_at.y() + xor_r), QPointF(cx, aes.top()));
        chain.arrow(QPointF(cx, aes.bottom()), QPointF(cx, bottom.top()));
    } else {
        chain.arrow(QPointF(cx, top.bottom()), QPointF(cx, aes.top()));
        chain.arrow(QPointF(cx, xor_at.y() + xor_r), QPointF(cx, bottom.top()));
    }
    chain.xor_sign(xor_at, xor_r);
}

namespace {

// The key, IV and padding, and for decryption how the Base64 was read.
void add_aes_facts(QFormLayout *form, const steps::AesSteps &s)
{
    add_fact(form, QStringLiteral("Key bytes"), hex_start(s.key_bytes));
    // A size of 0 bits means no AES key size was settled, so the row gives the byte count with the
    // refusal, or "not read" if there is none. A 32-byte key that was accepted reads "32 bytes:
    // AES-256".
    add_fact(form, QStringLiteral("Key size"),
             s.aes_bits
                 ? QStringLiteral("%1 bytes: AES-%2").arg(s.key_bytes.size()).arg(s.aes_bits)
                 : QStringLiteral("%1 bytes: %2")
                       .arg(s.key_bytes.size())
                       .arg(s.key_refusal.isEmpty() ? QStringLiteral("not read") : s.key_refusal));
    add_fact(form, QStringLiteral("IV"),
             s.iv.isEmpty() ? QStringLiteral("none") : spaced_hex(s.iv));
    if (s.encrypt) {
        add_fact(form, QStringLiteral("Plaintext bytes"),
                 QStringLiteral("%1: %2").arg(s.plaintext.size()).arg(hex_start(s.plaintext)));
        // PKCS#7 adds 1 to 16 bytes for AES, even to a text that already fills its blocks, so 0
        // here means no padding was recorded. A 31-byte text gets 1 byte of value 1; a 21-byte
        // text gets 11, and that single argument fills both markers.
        add_fact(form, QStringLiteral("Padding"),
                 s.padding == 1 ? QStringLiteral("1 byte of value 1 added (PKCS#7)")
                 : s.padding ? QStringLiteral("%1 bytes of value %1 added (PKCS#7)").arg(s.padding)
                             : QStringLiteral("none"));
    } else {
        add_fact(form, QStringLiteral("Base64 read"),
                 QStringLiteral("%1 characters kept, %2 padding, %3 skipped, %4 after the end")
                     .arg(s.base64.kept)
                     .arg(s.base64.padding)
                     .arg(s.base64.skipped)
                     .arg(s.base64.ignored));
        add_fact(form, QStringLiteral("Ciphertext bytes"),
                 QStringLiteral("%1: %2").arg(s.ciphertext.size()).arg(hex_start(s.ciphertext)));
        // The check is optional; when none was recorded the row is left out instead of being shown
        // as failed.
        if (s.padding_check)
            add_fact(form, QStringLiteral("Padding check"),
                     QStringLiteral("last byte %1, %2 bytes checked: %3")
                         .arg(s.padding_check->last_byte)
                         .arg(s.padding_check->checked)
                         .arg(s.padding_check->ok ? QStringLiteral("passed")
                                                  : QStringLiteral("failed")));
    }
}

}  // namespace

// Builds the view from a recorded run: facts and any refusal first, then the chain drawing, the
// stepper and the table of blocks. The callbacks hold their own copies of the shared pointer, so
// the record lives as long as they do, even after the caller lets go. The caller owns the returned
// widget.
std::unique_ptr<QWidget> make_aes_steps_view(const std::shared_ptr<const steps::AesSteps> &steps,
                                             const QString &message)
{
    auto view = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(view.get());
    auto *form = new QFormLayout;
    layout->addLayout(form);
    const steps::AesSteps &s = *steps;
    add_aes_facts(form, s);
    add_refusal(layout, s.refused_by, message);

    const std::vector<steps::AesBlockRow> &blocks = s.blocks.list();
    auto *drawing = new CbcChainDrawing(s.encrypt, s.aes_bits);
    // With stretch 2 against the table's 1, the drawing gets the larger share of spare height.
    layout->addWidget(drawing, 2);
    auto *stepper = new RowStepper(int(blocks.size()), QStringLiteral("Block"));
    layout->addWidget(stepper);
    // These headings must stay in the column order of the model's callback below: input block,
    // middle value, output block.
    const QStringList headers =
        s.encrypt
            ? QStringList{QStringLiteral("P\u1D62"),
                          QStringLiteral("P\u1D62 \u2295 C\u1D62\u208B\u2081"),
                          QStringLiteral("C\u1D62")}
            : QStringList{QStringLiteral("C\u1D62"), QStringLiteral("AES\u207B\u00B9(C\u1D62)"),
                          QStringLiteral("P\u1D62")};
    // Copied to a local so the callback captures a plain bool and not the reference s, which ends
    // with this function.
    const bool encrypt = s.encrypt;
    auto *model = new StepsTableModel(
        headers, int(blocks.size()),
        [steps, encrypt](int r, int c) -> QString {
            // Rows count from 0 while the blocks' own indexes count from 1, so row 0 is block 1.
            const steps::AesBlockRow &b = steps->blocks.list()[std::size_t(r)];
            if (encrypt)
                return hex(c == 0 ? b.plain : c == 1 ? b.xored : b.cipher);
            return hex(c == 0 ? b.cipher : c == 1 ? b.xored : b.plain);
        },
        view.get());
    QTableView *table = make_steps_table(model, QStringLiteral("Every block"));
    table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Done after the font is set, because the column widths are measured with it.
    table->resizeColumnsToContents();
    layout->addWidget(table, 1);
    stepper->follow(table);
    // Gives the bytes a row is XORed with: the IV for row 0, and for row 2 the ciphertext of row
    // 1. This holds in both directions, since CBC chains on ciphertext either way.
    auto previous_of = [steps](int row) {
        return row == 0 ? steps->iv : steps->blocks.list()[std::size_t(row - 1)].cipher;
    };
    // Naming the drawing as context drops the connection when it is destroyed, so the captured
    // pointer is not used afterwards.
    QObject::connect(stepper, &RowStepper::moved, drawing, [drawing, steps, previous_of](int row) {
        drawing->show_block(&steps->blocks.list()[std::size_t(row)], previous_of(row));
    });
    // A refused input can leave no blocks, and front() on an empty vector is undefined; the
    // drawing then keeps its "No block to show." text. Otherwise the first block is set here,
    // without waiting for the stepper to move.
    if (!blocks.empty())
        drawing->show_block(&blocks.front(), previous_of(0));
    return view;
}

// Lists the facts of one RSA run as a form. Unlike the AES view it sets up no callbacks, so
// nothing in it needs the record once the function returns. A modulus of 0 bits stands for no key
// read.
std::unique_ptr<QWidget> make_rsa_steps_view(const std::shared_ptr<const steps::RsaSteps> &steps,
                                             const QString &message)
{
    auto view = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(view.get());
    auto *form = new QFormLayout;
    layout->addLayout(form);
    const steps::RsaSteps &s = *steps;
    if (s.key.modulus_bits) {
        add_fact(form, QStringLiteral("Modulus"),
                 QStringLiteral("%1 bits (k = %2 bytes)")
                     .arg(s.key.modulus_bits)
                     .arg(s.key.modulus_bytes));
        add_fact(form, QStringLiteral("Public exponent"), s.key.public_exponent);
    } else {
        add_fact(form, QStringLiteral("Key"), QStringLiteral("none read"));
    }
    add_fact(form, QStringLiteral("Padding"),
             QStringLiteral("OAEP with %1, MGF1 with %2, label \u201C%3\u201D (empty)")
                 .arg(s.oaep.hash, s.oaep.mgf1_hash, s.oaep.label));
    // The longest message OAEP can carry: with a 256-byte modulus and a 32-byte hash, 256 − 64 − 2
    // = 190 bytes. A limit of 0 leaves the row out.
    if (s.max_message_bytes)
        add_fact(form, QStringLiteral("Longest message"),
                 QStringLiteral("k \u2212 2\u00B7hLen \u2212 2 = %1 \u2212 %2 \u2212 2 = %3 bytes")
                     .arg(s.key.modulus_bytes)
                     .arg(2 * s.oaep.hash_bytes)
                     .arg(s.max_message_bytes));
    const bool encrypt = s.action == steps::RsaSteps::Action::Encrypt;
    // Only the message's length is given, not its content. The limit is inclusive: with 190
    // allowed, 190 bytes read "within the limit" and 191 "over the limit of 190". Without a known
    // limit no verdict is added.
    add_fact(form, encrypt ? QStringLiteral("Message") : QStringLiteral("Message found"),
             QStringLiteral("%1 bytes%2")
                 .arg(s.message_bytes)
                 .arg(s.max_message_bytes == 0 ? QString()
                      : s.message_bytes <= s.max_message_bytes
                          ? QStringLiteral(", within the limit")
                          : QStringLiteral(", over the limit of %1").arg(s.max_message_bytes)));
    add_fact(form, QStringLiteral("Ciphertext"),
             s.ciphertext_bytes ? QStringLiteral("%1 bytes").arg(s.ciphertext_bytes)
                                : QStringLiteral("none"));
    add_refusal(layout, s.refused_by, message);
    add_note(layout, QStringLiteral("Nothing secret is shown: no private exponent, prime or "
                                    "private key."));
    // Takes up the spare height, so the rows and notes stay together at the top.
    layout->addStretch();
    return view;
}

}  // namespace cipherdesk::ui
