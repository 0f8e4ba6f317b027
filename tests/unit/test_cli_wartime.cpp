// SPDX-License-Identifier: GPL-3.0-or-later
// `cipherdesk-cli enigma --model ...`: the wartime machines through the command-line tool.
#include "cli_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using cipherdesk::testing::run_cli;
using cipherdesk::testing::run_cli_on_file;

namespace {

// The 1941 Enigma I message, as published.
const QStringList k1941{"enigma",
                        "--model",
                        "I",
                        "--rotors",
                        "II IV V",
                        "--reflector",
                        "B",
                        "--rings",
                        "02 21 12",
                        "--start",
                        "B L A",
                        "--plugs",
                        "AV BS CG DL FU HZ IN KM OW RX"};
// 174 letters, in 34 groups of five and a last one of four. The spaces are part of the constant,
// so a test has to pass them through, or strip them and have --groups put them back.
const char *const k1941Cipher =
    "EDPUD NRGYS ZRCXN UYTPO MRMBO FKTBZ REZKM LXLVE FGUEY SIOZV EQMIK UBPMM YLKLT TDEIS MDICA "
    "GYKUA CTCDO MOHWX MUUIA UBSTS LRNBZ SZWNR FXWFY SSXJZ VIJHI DISHP RKLKA YUPAD TXQSP INQMA "
    "TLPIF SVKDA SCTAC DPBOP VHJK";
// Grouped exactly like the ciphertext, so the two match position by position and either way of
// handling the spaces gives this string.
const char *const k1941Plain =
    "AUFKL XABTE ILUNG XVONX KURTI NOWAX KURTI NOWAX NORDW ESTLX SEBEZ XSEBE ZXUAF FLIEG ERSTR "
    "ASZER IQTUN GXDUB ROWKI XDUBR OWKIX OPOTS CHKAX OPOTS CHKAX UMXEI NSAQT DREIN ULLXU HRANG "
    "ETRET ENXAN GRIFF XINFX RGTX";

// Leaves out rings, start and plugs, so the tests built on it also rely on the defaults: rings A
// (01), windows A A A and no plugs.
const QStringList kPlain{"enigma", "--model", "I", "--rotors", "I II III", "--reflector", "B"};

// Takes args by value, so the shared constants stay as they are and each test gets its own longer
// list.
QStringList with(QStringList args, const QStringList &more)
{
    args.append(more);
    return args;
}

}  // namespace

TEST(CliWartime, The1941MessageByTextAndByStandardInput)
{
    // No action is named because the machine undoes itself: the same settings that enciphered the
    // message decipher it.
    const auto by_text = run_cli(with(k1941, {"--text", k1941Cipher}));
    EXPECT_EQ(by_text.status, 0);
    EXPECT_EQ(by_text.out, QByteArray(k1941Plain) + "\n");
    EXPECT_TRUE(by_text.err.isEmpty());

    // Lower case in, groups out; from a pipe and from a file alike.
    const QByteArray lower = QByteArray(k1941Cipher).toLower().replace(' ', "");
    for (const bool file : {false, true}) {
        // The input has no spaces left, so those in the result come from --groups. With -n no line
        // feed follows and the output can equal the constant itself.
        const auto grouped = run_cli(with(k1941, {"--groups", "-n"}), lower, file);
        EXPECT_EQ(grouped.status, 0);
        EXPECT_EQ(grouped.out, QByteArray(k1941Plain)) << "file " << file;
    }
}

TEST(CliWartime, TextsShareOneMachineAndOthersPass)
{
    // The second text goes on from the rotor positions the first one left. A machine set afresh
    // for each text would write BDZGO twice.
    const auto two = run_cli(with(kPlain, {"--text", "AAAAA", "--text", "aaaaa"}));
    EXPECT_EQ(two.out, QByteArray("BDZGO\nWCXLT\n"));
    // Every other character passes as it is, UTF-8 included, and steps nothing.
    const auto mixed = run_cli(with(kPlain, {"-n"}), "A\xC3\xA9-A\nA\xF0\x9F\x98\x80"
                                                     "AA");
    // The input literal above is broken after \x80 because a hex escape takes in all the hex
    // digits that follow, and A is one.
    EXPECT_EQ(mixed.status, 0);
    // The five A's give B, D, Z, G and O just as they do side by side, which shows that nothing
    // between them moved a rotor.
    EXPECT_EQ(mixed.out, QByteArray("B\xC3\xA9-D\nZ\xF0\x9F\x98\x80"
                                    "GO"));
    // With --groups the characters that are not letters are dropped, the input's line feed
    // included, so only the added one is left.
    const auto none = run_cli(with(kPlain, {"--groups"}), "12345 !?\n");
    EXPECT_EQ(none.out, QByteArray("\n"));
    const auto only_others = run_cli(with(kPlain, {"-n"}), "12345 !?\n");
    EXPECT_EQ(only_others.out, QByteArray("12345 !?\n"));
}

// Past the first piece that standard input is read in, the machine and the groups go on
// where the last piece left them: the same as one text given whole.
TEST(CliWartime, LongStandardInputStreamsAsOneText)
{
    QByteArray text;
    // Seven rounds hold 41 bytes and 38 letters. As 38 is no multiple of five, the group breaks
    // keep shifting against the pattern, and a group count restarted at a piece boundary would
    // show.
    for (int i = 0; text.size() < (3 << 20); ++i)
        text += (i % 7 == 0) ? QByteArray("x y, ") : QByteArray("Attack");
    // Also tries the looser spellings: model, wheel and reflector names in lower case, ring
    // settings as letters, and a start position without spaces.
    const QStringList m4{"enigma",      "--model", "m4",      "--rotors", "gamma VI VII VIII",
                         "--reflector", "c",       "--rings", "z y x w",  "--start",
                         "QRST"};
    const auto whole = run_cli(with(m4, {"--text", QString::fromLatin1(text), "--groups"}));
    const auto streamed = run_cli(with(m4, {"--groups"}), text);
    ASSERT_EQ(streamed.status, 0);
    // EXPECT_TRUE keeps a failure from printing several megabytes.
    EXPECT_TRUE(whole.out == streamed.out);
    const auto plain = run_cli(m4, text);
    // The last byte of plain is the line feed the tool added. It has to go, or it would pass
    // through as one more character and spoil the comparison.
    const auto back = run_cli(with(m4, {"-n"}), plain.out.left(plain.out.size() - 1));
    // Letters come back in capitals whatever their case was, so the round trip can only equal the
    // upper-case text.
    EXPECT_TRUE(back.out == text.toUpper());
}

TEST(CliWartime, UsageErrors)
{
    struct Case {
        QStringList args;
        const char *message;
    };
    // --model chooses the wartime machine, and without it the command is the rotor machine that
    // requires --offsets. An option belonging to one machine is refused with the other, and the
    // message names the option and the way out.
    const Case cases[] = {
        {with(kPlain, {"--offsets", "0 0 0", "--text", "A"}),
         "option --offsets is the rotor machine's, not the wartime machine's: give --rings and "
         "--start with --model"},
        {{"enigma", "--rotors", "I II III", "--reflector", "B", "--offsets", "0 0 0", "--rings",
          "AAA", "--text", "A"},
         "option --rings is the wartime machine's: give --model I, M3 or M4 with it"},
        {{"enigma", "--rotors", "I II III", "--reflector", "B", "--offsets", "0 0 0", "--start",
          "AAA", "--text", "A"},
         "option --start is the wartime machine's: give --model I, M3 or M4 with it"},
        {{"enigma", "--rotors", "I II III", "--reflector", "B", "--offsets", "0 0 0", "--groups",
          "--text", "A"},
         "option --groups is the wartime machine's: give --model I, M3 or M4 with it"},
        {{"enigma", "--rotors", "I II III", "--reflector", "B", "--text", "A"},
         "missing required option --offsets"},
        {{"enigma", "--model", "M5", "--rotors", "I II III", "--reflector", "B"},
         "option --model takes I, M3 or M4, not \"M5\""},
        {{"enigma", "--model", "I", "--reflector", "B"}, "missing required option --rotors"},
        {with(kPlain, {"--groups=yes"}), "option --groups takes no value"},
    };
    for (const Case &c : cases) {
        const auto result = run_cli(c.args);
        EXPECT_EQ(result.status, 2) << c.message;
        // The whole error stream is compared, so a second complaint or a changed hint fails too.
        EXPECT_EQ(result.err, QByteArray("cipherdesk-cli: ") + c.message +
                                  "\nTry 'cipherdesk-cli enigma --help' for more information.\n");
        EXPECT_TRUE(result.out.isEmpty());
    }
}

// A well-formed command with settings the machine cannot take gives status 1, not the 2 of a usage
// error.
TEST(CliWartime, RefusedSettingsSayWhyAndWriteNothing)
{
    struct Case {
        QStringList args;
        const char *message;
    };
    // Entries are counted from 1: in "I II II" the third repeats the second. In "AB CA" the letter
    // A is already taken by the first pair, and 27 is one past the last ring setting.
    const Case cases[] = {
        {{"enigma", "--model", "M3", "--rotors", "I II II", "--reflector", "B"},
         "ERROR: Rotors: entry 3, \"II\", repeats entry 2; each rotor can be used once"},
        {{"enigma", "--model", "M4", "--rotors", "II IV I", "--reflector", "B"},
         "ERROR: Rotors: expected four wheels, Beta or Gamma then three rotor numerals (I to "
         "VIII), separated by spaces, found 3"},
        {with(kPlain, {"--rings", "1 2 27"}),
         "ERROR: Rings: entry 3, \"27\", is not a ring setting; expected a letter A to Z or a "
         "number 1 to 26"},
        {with(kPlain, {"--plugs", "AB CA"}),
         "ERROR: Plugboard: entry 2, \"CA\", uses A again; a letter can be in one pair only"},
    };
    for (const Case &c : cases) {
        // Both ways of giving the text are tried, because with standard input too the settings
        // must be refused before any output is written.
        for (const bool from_input : {false, true}) {
            const auto result =
                from_input ? run_cli(c.args, "HELLO") : run_cli(with(c.args, {"--text", "HELLO"}));
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, QByteArray(c.message) + "\n");
            EXPECT_TRUE(result.out.isEmpty());
        }
    }
    // The byte number counts from 0: A is byte 0, B is byte 1 and the bad one is byte 2.
    const auto bad_utf8 = run_cli(kPlain, QByteArray("AB\xFF"));
    EXPECT_EQ(bad_utf8.status, 1);
    EXPECT_TRUE(bad_utf8.err.contains("not valid UTF-8 (byte 2)")) << bad_utf8.err.constData();
}

// The first letter of I II III, reflector B, rings and start A A A, worked by hand: the
// right rotor steps to B, so A enters III at contact B and leaves on D, which is C in the
// frame; II (at A) takes C to D, I takes D to F, reflector B takes F to S; back through I
// S to S, through II S to E, through III (at B) E enters at F and leaves on C, which is B.
TEST(CliWartime, ExplainJsonShowsTheHandWorkedFirstLetter)
{
    const auto result = run_cli(with(kPlain, {"--plugs", "BQ", "--explain=json", "--text", "A b"}));
    ASSERT_EQ(result.status, 0) << result.err.constData();
    const QList<QByteArray> lines = result.out.split('\n');
    // The document is a single line ending in a line feed, so splitting gives the JSON and one
    // empty part after it.
    ASSERT_EQ(lines.size(), 2);
    QJsonParseError error{};
    const QJsonObject doc = QJsonDocument::fromJson(lines[0], &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(doc.value("ok").toBool(), true);
    // With B plugged to Q, the B that comes out of the machine leaves the plugboard as Q.
    EXPECT_TRUE(doc.value("result").toString().startsWith(QStringLiteral("Q ")));
    // Only the first letter was worked by hand. The third character is left open, and the length
    // shows that the space was kept in the result.
    EXPECT_EQ(doc.value("result").toString().size(), 3);
    const QJsonObject settings = doc.value("settings").toObject();
    EXPECT_EQ(settings.value("model").toString(), QStringLiteral("I"));
    EXPECT_EQ(settings.value("plugs").toArray(), QJsonArray({"BQ"}));

    const QJsonArray steps = doc.value("steps").toArray();
    // The space gets a step as well, so there are three steps for two letters.
    ASSERT_EQ(steps.size(), 3);
    const QJsonObject first = steps.at(0).toObject();
    EXPECT_EQ(first.value("position").toInt(), 1);
    // Windows are listed from left to right, so the right rotor is the last entry and the only one
    // to change.
    EXPECT_EQ(first.value("before").toArray(), QJsonArray({"A", "A", "A"}));
    EXPECT_EQ(first.value("after").toArray(), QJsonArray({"A", "A", "B"}));
    EXPECT_EQ(first.value("stepped").toArray(),
              QJsonArray({QJsonObject{{"wheel", "III"}, {"slot", "right"}, {"cause", "right"}}}));
    // Each row gives the stage, the wheel name, the letter in and the letter out. The path is the
    // plugboard, three wheels inward, the reflector, the same wheels in reverse and the plugboard
    // again, and each letter out is the next letter in.
    const char *const stages[][4] = {
        {"plugboard", "", "A", "A"}, {"wheel", "III", "A", "C"},  {"wheel", "II", "C", "D"},
        {"wheel", "I", "D", "F"},    {"reflector", "", "F", "S"}, {"wheel", "I", "S", "S"},
        {"wheel", "II", "S", "E"},   {"wheel", "III", "E", "B"},  {"plugboard", "", "B", "Q"}};
    const QJsonArray path = first.value("path").toArray();
    ASSERT_EQ(path.size(), 9);
    for (int i = 0; i < 9; ++i) {
        const QJsonObject stage = path.at(i).toObject();
        EXPECT_EQ(stage.value("stage").toString(), QString::fromLatin1(stages[i][0])) << i;
        // Only wheel stages have a name and a ring to compare; the empty names in the other rows
        // are never looked at.
        if (stage.value("stage").toString() == QLatin1String("wheel")) {
            EXPECT_EQ(stage.value("wheel").toString(), QString::fromLatin1(stages[i][1])) << i;
            EXPECT_EQ(stage.value("ring").toString(), QStringLiteral("A"));
        }
        EXPECT_EQ(stage.value("in").toString(), QString::fromLatin1(stages[i][2])) << i;
        EXPECT_EQ(stage.value("out").toString(), QString::fromLatin1(stages[i][3])) << i;
    }
    // The window is B and not A because the rotor steps before the current flows.
    EXPECT_EQ(path.at(1).toObject().value("window").toString(), QStringLiteral("B"));
    EXPECT_EQ(path.at(4).toObject().value("reflector").toString(), QStringLiteral("B"));
    EXPECT_EQ(first.value("output").toString(), QStringLiteral("Q"));
    // Comparing the whole object also proves that a character which is not a letter has no
    // windows, stepping or path.
    EXPECT_EQ(steps.at(1).toObject(),
              (QJsonObject{{"position", 2}, {"input", " "}, {"kind", "other"}}));
    // These are the windows the first letter left behind, so the space in between turned no rotor.
    EXPECT_EQ(steps.at(2).toObject().value("before").toArray(), QJsonArray({"A", "A", "B"}));
}

TEST(CliWartime, ExplainShowsTheDoubleStepAndItsCauses)
{
    // From A D U the first letter only turns III, to A D V. The second carries II along, since III
    // leaves its notch at V, and gives A E W. Now II stands at its own notch E, so the third
    // letter moves all three, to B F X.
    const auto json = run_cli(with(kPlain, {"--start", "ADU", "--explain=json", "--text", "AAA"}));
    const QJsonArray steps = QJsonDocument::fromJson(json.out).object().value("steps").toArray();
    ASSERT_EQ(steps.size(), 3);
    const QJsonObject third = steps.at(2).toObject();
    EXPECT_EQ(third.value("before").toArray(), QJsonArray({"A", "E", "W"}));
    EXPECT_EQ(third.value("after").toArray(), QJsonArray({"B", "F", "X"}));
    QStringList causes;
    // Joins wheel and cause in the order of the array, so the comparison below fixes the order as
    // well, from the right wheel to the left.
    for (const auto &entry : third.value("stepped").toArray())
        causes.append(entry.toObject().value("wheel").toString() + ":" +
                      entry.toObject().value("cause").toString());
    EXPECT_EQ(causes, QStringList({"III:right", "II:double step", "I:notch"}));

    // The text form: the settings, one row per character, then the result as without it.
    const auto text = run_cli(with(kPlain, {"--start", "ADU", "--explain", "--text", "AAA"}));
    EXPECT_EQ(text.status, 0);
    EXPECT_TRUE(text.out.contains(
        "Wheels: left I ring A (01), middle II ring A (01), right III ring A (01)"));
    EXPECT_TRUE(text.out.contains("AEW  BFX"));
    EXPECT_TRUE(text.out.contains("III right, II double step, I notch"));
    const auto plain = run_cli(with(kPlain, {"--start", "ADU", "--text", "AAA"}));
    // plain.out brings its own line feed. The one put before it makes sure the result starts on a
    // line of its own.
    EXPECT_TRUE(text.out.endsWith("\n" + plain.out));
}

// The result in the JSON is what the plain run writes, to the last character: a NUL and
// a lone surrogate (written as U+FFFD) included.
TEST(CliWartime, ExplainJsonResultIsThePlainOutput)
{
    // Four A's give BDZG (see the known answers), whatever stands between them.
    const QString text = QStringLiteral("aa") + QChar(0xD800) + QStringLiteral("a") + QChar(0) +
                         QStringLiteral(" a");
    const auto plain = run_cli(with(kPlain, {"--text", text}));
    const auto json = run_cli(with(kPlain, {"--text", text, "--explain=json"}));
    ASSERT_EQ(plain.status, 0);
    // The length is given because the NUL would otherwise end the literal early: two letters,
    // three bytes for U+FFFD, then Z, NUL, space, G and the line feed make 10.
    EXPECT_EQ(plain.out, QByteArray("BD\xEF\xBF\xBDZ\0 G\n", 10));
    const QJsonObject doc = QJsonDocument::fromJson(json.out).object();
    // The JSON result leaves out the final line feed that the plain run writes, so it is added
    // before comparing.
    EXPECT_EQ(doc.value("result").toString().toUtf8() + "\n", plain.out);
}

TEST(CliWartime, ExplainOfARefusalIsADocumentToo)
{
    // A start position written without spaces is counted letter by letter, which makes the 1 entry
    // 2.
    const auto result = run_cli(with(kPlain, {"--start", "A1A", "--explain=json", "--text", "A"}));
    EXPECT_EQ(result.status, 1);
    const QJsonObject doc = QJsonDocument::fromJson(result.out).object();
    // The default of true matters: a missing or non-boolean "ok" would otherwise read as false and
    // pass.
    EXPECT_EQ(doc.value("ok").toBool(true), false);
    EXPECT_EQ(doc.value("message").toString(),
              QStringLiteral("ERROR: Start: entry 2, \"1\", is not a window letter; expected a "
                             "letter A to Z"));
    // The refusal goes to both streams, as a document on standard output and as the bare message
    // on the error stream.
    EXPECT_EQ(result.err, doc.value("message").toString().toUtf8() + "\n");
}
