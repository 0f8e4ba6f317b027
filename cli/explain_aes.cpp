// SPDX-License-Identifier: GPL-3.0-or-later
// --explain for the AES-CBC: its rows and facts in text and JSON (cli/explain_writer.h
// writes them).
#include "actions/aes_actions.h"
#include "ciphers/steps_words.h"
#include "cli/explain.h"
#include "cli/explain_writer.h"

#include <utility>
#include <vector>

namespace cipherdesk::cli {

using namespace explain_writer;

namespace {

using steps::hex;

// One block as a compact JSON object, its fields added in alphabetical order, the order
// QJsonObject gives its own keys. In decryption row.xored goes out twice, as "decrypted" and as
// "xored": D_K(C_i) is the same value as P_i XOR C_(i-1).
QByteArray aes_block_json(const steps::AesBlockRow &row, bool encrypt)
{
    RowWriter json;
    json.text("cipher", hex(row.cipher));
    if (!encrypt)
        json.text("decrypted", hex(row.xored));
    return json.number("index", row.index)
        .text("plain", hex(row.plain))
        .text("xored", hex(row.xored))
        .done();
}

// Three lines per block, in the order the values arise in the chosen direction. `total` is the
// count of all blocks, which can be larger than the number of rows passed in, so the closing
// remark is built from it and not from rows.size().
QString aes_blocks_text(const std::vector<steps::AesBlockRow> &rows, qsizetype total, bool encrypt)
{
    QString text;
    for (const steps::AesBlockRow &row : rows) {
        // "  block " takes 8 columns, so a one-digit index is followed by three spaces and a
        // three-digit one by a single space. leftJustified does not cut, so from index 10000 on
        // the first line moves right of the two lines padded with `pad`.
        const QString head = QStringLiteral("  block %1").arg(row.index).leftJustified(12);
        const QString pad(12, QLatin1Char(' '));
        if (encrypt) {
            text += head + QStringLiteral("P_i              ") + hex(row.plain) + QLatin1Char('\n');
            text += pad + QStringLiteral("P_i XOR C_(i-1)  ") + hex(row.xored) + QLatin1Char('\n');
            text += pad + QStringLiteral("C_i = E_K(that)  ") + hex(row.cipher) + QLatin1Char('\n');
        } else {
            // The same three fields as in encryption, read backwards: the cipher block, what the
            // block cipher gives for it, and the plaintext after the XOR with the previous cipher
            // block (the IV for the first).
            text +=
                head + QStringLiteral("C_i              ") + hex(row.cipher) + QLatin1Char('\n');
            text += pad + QStringLiteral("D_K(C_i)         ") + hex(row.xored) + QLatin1Char('\n');
            text += pad + QStringLiteral("XOR C_(i-1): P_i ") + hex(row.plain) + QLatin1Char('\n');
        }
    }
    return text + more_rows(total, QStringLiteral("blocks"));
}

QString aes_key_text(const steps::AesSteps &steps)
{
    // No bytes, no key size and no refusal mean that nothing about a key was recorded, so there is
    // nothing to tell.
    if (steps.key_bytes.isEmpty() && steps.aes_bits == 0 && steps.key_refusal.isEmpty())
        return QString();
    QString text = QStringLiteral("Key text's UTF-8 bytes (%1): %2\n")
                       .arg(steps.key_bytes.size())
                       .arg(hex_line(steps.key_bytes));
    // aes_bits is 0 as long as no key size was selected; the refusal then takes the place of the
    // size. A 16-byte key gives "16 bytes select AES-128."
    text += steps.aes_bits != 0 ? QStringLiteral("%1 bytes select AES-%2.\n")
                                      .arg(steps.key_bytes.size())
                                      .arg(steps.aes_bits)
                                : QStringLiteral("Refused: %1.\n").arg(steps.key_refusal);
    if (!steps.iv.isEmpty())
        text += QStringLiteral("IV (%1 bytes): %2\n").arg(steps.iv.size()).arg(hex_line(steps.iv));
    return text;
}

QJsonObject aes_key_json(const steps::AesSteps &steps)
{
    // Unlike the text form, "iv" is present even when it is empty. key_length counts UTF-8 bytes,
    // not characters, so a key text with an accented letter is longer here than it looks.
    QJsonObject json{{QStringLiteral("key_bytes"), hex(steps.key_bytes)},
                     {QStringLiteral("key_length"), steps.key_bytes.size()},
                     {QStringLiteral("iv"), hex(steps.iv)}};
    // Null stands for "no size selected", so a reader of the JSON never meets 0 as a key size.
    json.insert(QStringLiteral("aes_bits"),
                steps.aes_bits != 0 ? QJsonValue(steps.aes_bits) : QJsonValue(QJsonValue::Null));
    if (!steps.key_refusal.isEmpty())
        json.insert(QStringLiteral("key_refusal"), steps.key_refusal);
    return json;
}

// Decryption's facts: how the Base64 was read, and the padding check.
void insert_decryption_json(QJsonObject &rest, const steps::AesSteps &steps)
{
    rest.insert(QStringLiteral("base64"),
                QJsonObject{{QStringLiteral("kept"), double(steps.base64.kept)},
                            {QStringLiteral("padding"), double(steps.base64.padding)},
                            {QStringLiteral("skipped"), double(steps.base64.skipped)},
                            {QStringLiteral("ignored"), double(steps.base64.ignored)}});
    // The key is left out when no padding check was recorded, which keeps "not checked" apart from
    // "checked and failed" (ok false).
    if (steps.padding_check)
        rest.insert(QStringLiteral("padding_check"),
                    QJsonObject{{QStringLiteral("last_byte"), steps.padding_check->last_byte},
                                {QStringLiteral("checked"), steps.padding_check->checked},
                                {QStringLiteral("ok"), steps.padding_check->ok}});
}

// The settings shared by all texts of one call. The two strings are references, so an AesCall must
// not outlive the arguments of explain_aes.
struct AesCall {
    bool encrypt;
    const QString &key_text;
    const QString &iv_text;

    actions::Outcome run(const QString &input, steps::AesSteps &steps) const
    {
        return encrypt ? actions::encrypt_aes_text(input, key_text, iv_text, &steps)
                       : actions::decrypt_aes_text(input, key_text, iv_text, &steps);
    }
};

// Runs the action with its blocks going into the document as they are produced, so no list of rows
// is held here. The facts known only after the run, such as the outcome and the padding, follow in
// `rest`.
actions::Outcome aes_json(Invocation &call, const AesCall &aes, const QString &input)
{
    steps::AesSteps steps;
    JsonDocument json(call.out, QStringLiteral("aes"),
                      aes.encrypt ? QStringLiteral("encrypt") : QStringLiteral("decrypt"),
                      QStringLiteral("blocks"));
    // Must be set before the run, as the action reports its blocks during it. The lambda refers to
    // `json`, which therefore has to live until the run is over.
    steps.blocks.stream_to([&json, encrypt = aes.encrypt](const steps::AesBlockRow &row) {
        json.add(aes_block_json(row, encrypt));
    });
    actions::Outcome outcome = aes.run(input, steps);
    QJsonObject rest = outcome_fields(outcome);
    merge(rest, aes_key_json(steps));
    rest.insert(QStringLiteral("plaintext"), hex(steps.plaintext));
    // The PKCS#7 byte count; the "padding" inside "base64" is another number, the = characters
    // kept.
    rest.insert(QStringLiteral("padding"), steps.padding);
    if (!aes.encrypt)
        insert_decryption_json(rest, steps);
    if (!steps.refused_by.isEmpty())
        rest.insert(QStringLiteral("refused_by"), steps.refused_by);
    json.finish(rest, outcome);
    return outcome;
}

QString plaintext_bytes_text(const steps::AesSteps &steps)
{
    return QStringLiteral("Plaintext's UTF-8 bytes (%1): %2\n")
        .arg(steps.plaintext.size())
        .arg(hex_line(steps.plaintext));
}

QString aes_encryption_text(const steps::AesSteps &steps,
                            const std::vector<steps::AesBlockRow> &blocks)
{
    // PKCS#7 adds at least one byte, so even an empty text makes one block. A count of 0 means
    // that encryption was not reached, and the lines below would have nothing to describe.
    if (steps.blocks.count() == 0)
        return QString();
    QString shown = plaintext_bytes_text(steps);
    // For 20 bytes of plaintext: 12 bytes of value 12 make 2 blocks of 16. For exactly 16 bytes, a
    // whole block of padding is added: 16 bytes of value 16, again 2 blocks. One arg() fills both
    // places of %1.
    shown += QStringLiteral("PKCS#7 padding: %1 byte%2 of value %1 make %3 blocks of 16\n")
                 .arg(steps.padding)
                 .arg(steps.padding == 1 ? QString() : QStringLiteral("s"))
                 .arg(steps.blocks.count());
    shown +=
        QStringLiteral("CBC with C_0 = IV; each block's AES by OpenSSL on that block alone:\n");
    shown += aes_blocks_text(blocks, steps.blocks.count(), true);
    shown += QStringLiteral("Base64 of the %1 ciphertext bytes: %2 characters\n")
                 .arg(steps.ciphertext.size())
                 .arg(steps.base64_text.size());
    return shown;
}

QString aes_decryption_text(const steps::AesSteps &steps,
                            const std::vector<steps::AesBlockRow> &blocks, bool succeeded)
{
    // Without an accepted key and an IV there is no decryption to describe; aes_key_text has
    // already told what is known of them.
    if (steps.aes_bits == 0 || steps.iv.isEmpty())
        return QString();
    QString shown = QStringLiteral("Base64 reading: %1 data characters and %2 = kept, %3 other "
                                   "characters skipped, %4 ignored after the end\n")
                        .arg(steps.base64.kept)
                        .arg(steps.base64.padding)
                        .arg(steps.base64.skipped)
                        .arg(steps.base64.ignored);
    // Either is enough: decoded bytes are worth reporting even when no block was recorded for
    // them.
    if (!steps.ciphertext.isEmpty() || steps.blocks.count() > 0) {
        shown += QStringLiteral("Ciphertext: %1 bytes\n").arg(steps.ciphertext.size());
        shown += aes_blocks_text(blocks, steps.blocks.count(), false);
    }
    if (steps.padding_check) {
        const steps::PaddingCheck &check = *steps.padding_check;
        // With last_byte 1, checked 1 and ok true this reads "last byte 1; 1 byte checked; pass".
        shown += QStringLiteral("Padding check: last byte %1; %2 byte%3 checked; %4\n")
                     .arg(check.last_byte)
                     .arg(check.checked)
                     .arg(check.checked == 1 ? QString() : QStringLiteral("s"))
                     .arg(check.ok ? QStringLiteral("pass") : QStringLiteral("fail"));
    }
    // Here the plaintext is the result, so it is shown only after success; in encryption it is the
    // input and comes first.
    if (succeeded)
        shown += plaintext_bytes_text(steps);
    return shown;
}

actions::Outcome aes_text(Invocation &call, const AesCall &aes, const QString &input)
{
    steps::AesSteps steps;
    std::vector<steps::AesBlockRow> blocks;
    // Set up before the run, which fills `blocks` through steps.blocks. The sink's own count()
    // still gives the total for the text.
    keep_first_rows(steps.blocks, blocks);
    actions::Outcome outcome = aes.run(input, steps);
    QString shown = aes_key_text(steps);
    shown += aes.encrypt ? aes_encryption_text(steps, blocks)
                         : aes_decryption_text(steps, blocks, bool(outcome));
    if (!steps.refused_by.isEmpty())
        shown += QStringLiteral("Refused by: %1\n").arg(cell(steps.refused_by, 200));
    // The explanation is built whole and written only after the run; the result or the message
    // comes later, from finish_text in explain_aes.
    write_text(call, shown);
    return outcome;
}

}  // namespace

// Handles the texts in order and stops at the first that fails: its status is returned, the
// explanations before it are already written, and the texts after it are not run.
int explain_aes(Invocation &call, ExplainFormat format, bool encrypt, const QString &key_text,
                const QString &iv_text, QStringList texts)
{
    const AesCall aes{encrypt, key_text, iv_text};
    for (QString &text : texts) {
        // Takes the text out of the list, so that each one can be freed after its turn instead of
        // staying until the last is done.
        const QString input = std::exchange(text, QString());
        const actions::Outcome outcome =
            format == ExplainFormat::Json ? aes_json(call, aes, input) : aes_text(call, aes, input);
        if (const int status = finish_text(call, format, outcome); status != kSuccess)
            return status;
    }
    return kSuccess;
}

int explain_aes_keygen(Invocation &call, ExplainFormat format)
{
    steps::AesSteps steps;
    const auto made = actions::create_aes_key_and_iv(&steps);
    // Key and IV on two lines form the result, or the error takes its place, so that both cases go
    // through the same output helpers as a text.
    const actions::Outcome outcome =
        made ? actions::Outcome(made.value().key + QLatin1Char('\n') + made.value().iv)
             : actions::Outcome(made.error());
    if (format == ExplainFormat::Json) {
        // No block row is added for key generation; the document carries the outcome and, on
        // success, the key facts.
        JsonDocument json(call.out, QStringLiteral("aes"), QStringLiteral("keygen"),
                          QStringLiteral("blocks"));
        QJsonObject rest = outcome_fields(outcome);
        if (made)
            merge(rest, aes_key_json(steps));
        json.finish(rest, outcome);
        // The JSON branch ends here by itself: on failure the document is finished first, then the
        // message goes out through call.fail, whose status is returned.
        return made ? kSuccess : call.fail(made.error().text);
    }
    // On failure there are no steps to tell, and finish_text alone deals with the error.
    if (made)
        write_text(call, QStringLiteral("16 random bytes from OpenSSL's generator for each, "
                                        "written as 32 hexadecimal digits.\n") +
                             aes_key_text(steps) +
                             QStringLiteral("The key box holds text: its 32 digits are 32 "
                                            "UTF-8 bytes, so the key selects AES-256.\n"));
    return finish_text(call, format, outcome);
}

}  // namespace cipherdesk::cli
