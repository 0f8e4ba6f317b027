// SPDX-License-Identifier: GPL-3.0-or-later
// enigma break --shard and enigma merge: the shards of a search merged give the whole
// search's key; the lines that do not belong are named, with status 1, and lose nothing else.
#include "cli/shard_table.h"
#include "cli/stream_io.h"
#include "unit/cli_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <sstream>

using cipherdesk::testing::CliResult;
using cipherdesk::testing::run_cli;

namespace {

// The 1941 message (Enigma I, II IV V, rings 02 21 12, start BLA), searched with its wheel
// order, rings and plugs given: the 17,576 start positions split into shards.
const char *const k1941Cipher =
    "EDPUD NRGYS ZRCXN UYTPO MRMBO FKTBZ REZKM LXLVE FGUEY SIOZV EQMIK UBPMM YLKLT TDEIS MDICA "
    "GYKUA CTCDO MOHWX MUUIA UBSTS LRNBZ SZWNR FXWFY SSXJZ VIJHI DISHP RKLKA YUPAD TXQSP INQMA "
    "TLPIF SVKDA SCTAC DPBOP VHJK";
// The key in the form merge prints after "key: " on standard error. The first test compares that
// output byte for byte, so the order of the options, the spacing and the quotes here all matter.
const char *const k1941Key = "--model I --rotors \"II IV V\" --reflector B --rings \"02 21 12\" "
                             "--start \"BLA\" --plugs \"AV BS CG DL FU HZ IN KM OW RX\"";

// No --start is given, so all 26 * 26 * 26 = 17,576 start positions are searched unless `extra`
// names one. A single thread is asked for in each run.
QStringList search_args(const QStringList &extra)
{
    // The ciphertext has to stay the last argument: TheSearchIdChangesWithTheTextAndSettings
    // shortens the text through last(). `extra` therefore goes in before --text.
    return QStringList{
               QStringLiteral("enigma"),        QStringLiteral("break"),
               QStringLiteral("--model"),       QStringLiteral("I"),
               QStringLiteral("--rotors"),      QStringLiteral("II IV V"),
               QStringLiteral("--rings"),       QStringLiteral("02 21 12"),
               QStringLiteral("--plugs"),       QStringLiteral("AV BS CG DL FU HZ IN KM OW RX"),
               QStringLiteral("--threads"),     QStringLiteral("1"),
               QStringLiteral("--explain=json")} +
           extra + QStringList{QStringLiteral("--text"), QString::fromLatin1(k1941Cipher)};
}

// Bytes that do not parse give an empty object, whose missing values read as an empty string, 0 or
// false. A run that printed nothing thus fails the comparisons with real values rather than
// crashing.
QJsonObject json_of(const QByteArray &line)
{
    return QJsonDocument::fromJson(line).object();
}

// The lines written to shards.jsonl in `dir`: its path, or none if it cannot be written.
QString write_shards(const QTemporaryDir &dir, const QByteArray &input)
{
    // The file lives as long as `dir`, whose destructor removes it, so the caller must keep `dir`
    // until its merges have run.
    const QString path = dir.filePath(QStringLiteral("shards.jsonl"));
    QFile file(path);
    // A short write counts as a failure too, or a test would merge fewer lines than it worked out
    // its expectations from.
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
        return QString();
    // QFile's destructor closes and flushes the file on return, before a caller hands the path to
    // merge.
    return path;
}

// File names and options both go in `extra`. With no file name among them merge reads `input` as
// its standard input, and its messages then say "standard input" where they would give a path.
CliResult merge(const QStringList &extra, const QByteArray &input = QByteArray())
{
    return run_cli(QStringList{QStringLiteral("enigma"), QStringLiteral("merge")} + extra, input);
}

// A shard's line as enigma break writes it, made by hand.
QByteArray line(const char *search, int k, int n, const char *result, double score,
                bool complete = true)
{
    // Each handmade line carries this same key, so the tests tell which shard won by its result
    // and score. The empty plugs must come out as --plugs "" in the printed key.
    const QJsonObject key{{QStringLiteral("model"), QStringLiteral("I")},
                          {QStringLiteral("rotors"), QStringLiteral("I II III")},
                          {QStringLiteral("reflector"), QStringLiteral("B")},
                          {QStringLiteral("rings"), QStringLiteral("01 01 01")},
                          {QStringLiteral("start"), QStringLiteral("AAA")},
                          {QStringLiteral("plugs"), QString()}};
    // The compact form holds no newline, so the one added below makes exactly one line of each
    // object. The object's opening brace is its first byte, which a later test relies on to splice
    // in a member.
    return QJsonDocument(
               QJsonObject{{QStringLiteral("method"), QStringLiteral("enigma")},
                           {QStringLiteral("action"), QStringLiteral("break")},
                           {QStringLiteral("ok"), true},
                           {QStringLiteral("search"), QString::fromLatin1(search)},
                           {QStringLiteral("shard"),
                            QJsonObject{{QStringLiteral("k"), k}, {QStringLiteral("n"), n}}},
                           {QStringLiteral("result"), QString::fromLatin1(result)},
                           {QStringLiteral("key"), key},
                           {QStringLiteral("score"), score},
                           {QStringLiteral("complete"), complete}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

// Runs the search whole and in four shards, then merges the four from files and three of them from
// standard input, taking the whole run's JSON as the expected answer.
TEST(CliMerge, TheShardsMergedGiveTheWholeSearchsKey)
{
    const CliResult whole = run_cli(search_args({}));
    ASSERT_EQ(whole.status, 0) << whole.err.toStdString();
    const QJsonObject whole_json = json_of(whole.out);
    // A search run without --shard describes itself as shard 1 of 1.
    EXPECT_EQ(whole_json.value(QStringLiteral("shard")).toObject(),
              (QJsonObject{{QStringLiteral("k"), 1}, {QStringLiteral("n"), 1}}));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    for (int k = 1; k <= 4; ++k) {
        // --seconds is given here but not to the whole search, so that the equal search ids below
        // also show that it plays no part in the id.
        const CliResult shard =
            run_cli(search_args({QStringLiteral("--shard"), QStringLiteral("%1/4").arg(k),
                                 QStringLiteral("--seconds"), QStringLiteral("900")}));
        ASSERT_EQ(shard.status, 0) << shard.err.toStdString();
        const QJsonObject json = json_of(shard.out);
        // Every shard names the same search (--seconds and --shard aside), and itself.
        EXPECT_EQ(json.value(QStringLiteral("search")), whole_json.value(QStringLiteral("search")));
        // K counts from 1, not 0: the shards are 1/4 to 4/4.
        EXPECT_EQ(json.value(QStringLiteral("shard")).toObject().value(QStringLiteral("k")), k);
        EXPECT_TRUE(json.value(QStringLiteral("complete")).toBool());
        files << dir.filePath(QStringLiteral("shard-%1.json").arg(k));
        // The file is closed at the end of each turn of the loop, so its bytes are on disk before
        // merge opens it.
        QFile file(files.back());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(shard.out);
    }
    // In text form the result goes to standard output and the key to standard error. The exact
    // match on the latter also shows that no message about missing shards is printed when all four
    // are there.
    const CliResult merged = merge(files);
    ASSERT_EQ(merged.status, 0) << merged.err.toStdString();
    EXPECT_EQ(merged.out, whole_json.value(QStringLiteral("result")).toString().toUtf8() + '\n');
    EXPECT_EQ(QString::fromUtf8(merged.err),
              QStringLiteral("key: %1\n").arg(QString::fromLatin1(k1941Key)));

    // As JSON, from standard input, with one shard left out: its key, and what is missing.
    QByteArray three;
    // files[2] is left out, which is shard 3 as K counts from 1. The key stays the same because
    // the winning start position is in one of the other three shards.
    for (const QString &name : {files[0], files[1], files[3]}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        three += file.readAll();
    }
    const CliResult partial = merge({QStringLiteral("--explain=json")}, three);
    const QJsonObject json = json_of(partial.out);
    EXPECT_EQ(json.value(QStringLiteral("key")), whole_json.value(QStringLiteral("key")));
    EXPECT_EQ(json.value(QStringLiteral("shards_seen")).toInt(), 3);
    EXPECT_EQ(json.value(QStringLiteral("shards_expected")).toInt(), 4);
    EXPECT_EQ(json.value(QStringLiteral("missing")).toArray(), QJsonArray{3});
    EXPECT_FALSE(json.value(QStringLiteral("complete")).toBool());
    // A missing shard makes the merge incomplete but is no error: `ok` stays true while `complete`
    // is false.
    EXPECT_TRUE(json.value(QStringLiteral("ok")).toBool());
}

TEST(CliMerge, TheSearchIdChangesWithTheTextAndSettings)
{
    // Cheap searches: every setting given, one start position.
    auto id = [](const QStringList &args) {
        // The status is not checked here. A run without JSON would give an empty id, and two of
        // those would compare equal, which is why the length of `first` is checked before any
        // comparison.
        const CliResult r = run_cli(args);
        return json_of(r.out).value(QStringLiteral("search")).toString();
    };
    const QStringList base = search_args({QStringLiteral("--start"), QStringLiteral("BLA")});
    const QString first = id(base);
    EXPECT_EQ(first.size(), 16);
    // Options may follow --text, so each variation can simply be appended to `base`.
    EXPECT_EQ(id(base + QStringList{QStringLiteral("--seconds"), QStringLiteral("5")}), first);
    EXPECT_NE(id(base + QStringList{QStringLiteral("--seed"), QStringLiteral("2")}), first);
    QStringList other_start = base;
    // indexOf matches a whole argument, so it finds the value of --start and not letters inside
    // the ciphertext.
    other_start[other_start.indexOf(QStringLiteral("BLA"))] = QStringLiteral("BLB");
    EXPECT_NE(id(other_start), first);
    QStringList other_text = base;
    // Keeps the first 100 characters, spaces included, of the last argument, which is the
    // ciphertext.
    other_text.last() = other_text.last().left(100);
    EXPECT_NE(id(other_text), first);
}

TEST(CliMerge, LinesThatDoNotBelongAreNamedAndTheRestMerged)
{
    // Two of three shards, the second being the better as a higher score wins: -5 beats -10. Most
    // of the lines added to these score -1, so one wrongly let in would take the place of BEST and
    // show at once.
    const QByteArray good = line("aaaa", 1, 3, "GOOD", -10) + line("aaaa", 2, 3, "BEST", -5);
    struct Case {
        const char *name;
        QByteArray input;
        int status;
        const char *message;  // on standard error; empty: none
        // How many different shards were accepted: a repeated or refused line does not add to it.
        int seen;
        QJsonArray missing;
    };
    // The added line is the third of the input, hence "standard input:3" in the messages. When a
    // shard comes twice with different results the line read first stays, so shard 2 still counts
    // as seen and BEST still wins over the later -1.
    const Case cases[] = {
        {"all three", good + line("aaaa", 3, 3, "LAST", -7), 0, "", 3, QJsonArray{}},
        {"one missing", good, 0, "1 of 3 shards missing: 3", 2, QJsonArray{3}},
        {"a shard twice, alike", good + line("aaaa", 2, 3, "BEST", -5), 0, "", 2, QJsonArray{3}},
        {"a shard twice, different", good + line("aaaa", 2, 3, "ELSE", -1), 1,
         "standard input:3: shard 2/3 was written twice with different results "
         "(standard input:2 and here)",
         2, QJsonArray{3}},
        {"another search", good + line("bbbb", 3, 3, "ELSE", -1), 1,
         "standard input:3: shard 3/3 of search bbbb belongs to another search than "
         "standard input:1 (shard 1/3 of search aaaa)",
         2, QJsonArray{3}},
        {"another count", good + line("aaaa", 3, 4, "ELSE", -1), 1, "belongs to another search", 2,
         QJsonArray{3}},
        {"malformed", good + "{\"method\": \"enigma\", \"act\n", 1,
         "standard input:3: not a line of JSON", 2, QJsonArray{3}},
        {"not a shard's", good + "{\"method\":\"caesar\",\"action\":\"break\"}\n", 1,
         "standard input:3: not a line of enigma break --shard K/N --explain=json", 2,
         QJsonArray{3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult text = merge({}, c.input);
        EXPECT_EQ(text.status, c.status);
        // The best of the lines that belong is written all the same.
        EXPECT_EQ(text.out, QByteArray("BEST\n"));
        EXPECT_TRUE(text.err.contains(c.message)) << text.err.toStdString();
        // The key is the last thing on standard error, after any messages, so the end is compared
        // and not the whole.
        EXPECT_TRUE(text.err.endsWith(QByteArray(
            "key: --model I --rotors \"I II III\" --reflector B --rings \"01 01 01\" --start "
            "\"AAA\" --plugs \"\"\n")))
            << text.err.toStdString();
        // The same input again as JSON: a refused line must give the same status in both forms and
        // turn `ok` to false, while result and score still come from the lines that belong.
        const CliResult json = merge({QStringLiteral("--explain=json")}, c.input);
        EXPECT_EQ(json.status, c.status);
        const QJsonObject o = json_of(json.out);
        EXPECT_EQ(o.value(QStringLiteral("ok")).toBool(), c.status == 0);
        EXPECT_EQ(o.value(QStringLiteral("result")).toString(), QStringLiteral("BEST"));
        EXPECT_EQ(o.value(QStringLiteral("score")).toDouble(), -5);
        EXPECT_EQ(o.value(QStringLiteral("shards_seen")).toInt(), c.seen);
        EXPECT_EQ(o.value(QStringLiteral("missing")).toArray(), c.missing);
        // Holds for these cases because each handmade line is itself marked complete; the next
        // test covers a shard that is not.
        EXPECT_EQ(o.value(QStringLiteral("complete")).toBool(), c.missing.isEmpty());
    }
}

TEST(CliMerge, AnIncompleteShardOrNoLineAtAll)
{
    // Both shards are present, but the second was cut short, so the merge succeeds with `complete`
    // false. Having every K is not enough.
    const CliResult cut =
        merge({QStringLiteral("--explain=json")},
              line("aaaa", 1, 2, "A", -3) + line("aaaa", 2, 2, "B", -4, /*complete=*/false));
    EXPECT_EQ(cut.status, 0);
    EXPECT_FALSE(json_of(cut.out).value(QStringLiteral("complete")).toBool());

    // A shard whose part held nothing (the bombe found no stop there) is seen, without a key.
    const QByteArray empty =
        R"({"method":"enigma","action":"break","ok":false,"message":"no stop",)"
        R"("search":"aaaa","shard":{"k":1,"n":2},"complete":true})"
        "\n";
    const CliResult with_empty =
        merge({QStringLiteral("--explain=json")}, empty + line("aaaa", 2, 2, "B", -4));
    // The shard without a key counts as seen and complete, so together with shard 2 nothing is
    // missing and B wins unopposed.
    EXPECT_EQ(with_empty.status, 0) << with_empty.err.toStdString();
    EXPECT_EQ(json_of(with_empty.out).value(QStringLiteral("result")).toString(),
              QStringLiteral("B"));
    EXPECT_TRUE(json_of(with_empty.out).value(QStringLiteral("complete")).toBool());
    // With no key from any shard there is nothing to write, so this ends with status 1 although
    // the line itself was accepted.
    const CliResult only_empty = merge({}, empty);
    EXPECT_EQ(only_empty.status, 1);
    EXPECT_TRUE(only_empty.err.contains(QByteArray("no shard found a key (1 of 2 shards seen)")));

    // Blank lines are passed over and not reported as bad JSON; what fails the merge is that no
    // shard's line remains.
    const CliResult none = merge({}, QByteArray("\n\n"));
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.contains(QByteArray("no shard's line was read")));

    const CliResult unreadable = merge({QStringLiteral("/nonexistent/shard-1.json")});
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_TRUE(unreadable.err.contains(QByteArray("/nonexistent/shard-1.json: cannot be read")));
}

// Standard input that fails at once, as a pipe's read may.
class FailingInput final : public cipherdesk::cli::ByteInput {
public:
    // An empty optional stands for a failed read, as distinct from an end of input; the reason
    // then comes from error().
    std::optional<std::size_t> read(char *, std::size_t) override { return std::nullopt; }
    QString error() const override { return QStringLiteral("Input/output error"); }
};

TEST(CliMerge, AReadErrorIsNamed)
{
    // Calls cli::run directly, since run_cli takes its input as bytes and could not pass on one
    // that fails.
    FailingInput input;
    std::ostringstream out, err;
    cipherdesk::cli::OstreamOutput output(out);
    const int status = cipherdesk::cli::run({QStringLiteral("enigma"), QStringLiteral("merge")},
                                            input, output, err);
    EXPECT_EQ(status, 1);
    // The failed read is told first, with error()'s text in brackets, and then that no line came
    // of it. Nothing may reach standard output.
    EXPECT_EQ(err.str(), "enigma merge: standard input: cannot be read (Input/output error)\n"
                         "enigma merge: no shard's line was read\n");
    EXPECT_TRUE(out.str().empty());
}

// The lines LineReader should give: QByteArray::split's pieces, numbered from 1, the empty
// piece after a final newline left out.
struct ModelLine {
    // Counts blank and too long lines as well, so that a number in a message points at the right
    // line of the input.
    std::size_t number;
    QByteArray bytes;  // empty when too long
    bool too_long;
    bool blank;
};

// A plain model of LineReader that has the whole input in memory, to compare with the reader,
// which gets it piece by piece.
std::vector<ModelLine> model_lines(const QByteArray &input, std::size_t longest)
{
    QList<QByteArray> pieces = input.split('\n');
    if (pieces.back().isEmpty())
        pieces.removeLast();
    std::vector<ModelLine> lines;
    for (int i = 0; i < pieces.size(); ++i) {
        // The bound itself is allowed: with `longest` 4, "abcd" is read and "abcde" is too long.
        // The newline is not counted, but a '\r' before it is.
        const bool too_long = static_cast<std::size_t>(pieces[i].size()) > longest;
        // Blankness is judged on the whole piece, not on the emptied bytes. Six spaces with a
        // bound of 4 are thus both too long and blank.
        lines.push_back({static_cast<std::size_t>(i) + 1, too_long ? QByteArray() : pieces[i],
                         too_long, pieces[i].trimmed().isEmpty()});
    }
    return lines;
}

TEST(CliMerge, LinesAreReadInPiecesAsSplitCutsThem)
{
    using cipherdesk::cli::kInputPiece;
    const QByteArray mib(static_cast<int>(kInputPiece), 'x');
    struct Case {
        const char *name;
        QByteArray input;
        std::size_t longest;
    };
    // In "across pieces", with P for kInputPiece, the first two lines take 2 + (P - 3) + 1 = P
    // bytes, so a newline is the last byte of the first piece. The bound is 1.5 P: the line of 2 P
    // is too long, that of P + 100 spans pieces yet fits, and the 3 P spaces are too long but
    // blank.
    const Case cases[] = {
        {"empty", "", 4},
        {"one newline", "\n", 4},
        {"no final newline", "ab\ncd", 4},
        {"at the bound and past it", "abcd\nabcde\n\nx", 4},
        {"blank lines", "  \r\n\t\v\f\n      \nz\n", 4},
        {"across pieces",
         "a\n" + mib.left(mib.size() - 3) + "\n" + mib + mib + "\nb\n" + mib + mib.left(100) +
             "\n" + QByteArray(3 * mib.size(), ' ') + "\n" + mib.left(7),
         kInputPiece * 3 / 2},
        {"a long last line", "a\n" + mib + mib, kInputPiece * 3 / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream stream(c.input.toStdString());
        cipherdesk::cli::IstreamInput input(stream);
        cipherdesk::cli::LineReader reader(input, c.longest);
        std::vector<ModelLine> read;
        // The bytes are copied out at once, so the comparison does not depend on what the reader
        // keeps after its next call.
        while (const auto line = reader.next())
            read.push_back({line->number,
                            QByteArray(line->bytes.data(), static_cast<int>(line->bytes.size())),
                            line->too_long, line->blank});
        // next() gives nothing both at the end and on a read error; failed() tells the two apart.
        EXPECT_FALSE(reader.failed());
        const std::vector<ModelLine> expected = model_lines(c.input, c.longest);
        ASSERT_EQ(read.size(), expected.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].number, expected[i].number);
            EXPECT_EQ(read[i].bytes.size(), expected[i].bytes.size()) << "line " << i + 1;
            EXPECT_TRUE(read[i].bytes == expected[i].bytes) << "line " << i + 1;
            EXPECT_EQ(read[i].too_long, expected[i].too_long) << "line " << i + 1;
            EXPECT_EQ(read[i].blank, expected[i].blank) << "line " << i + 1;
        }
    }
}

TEST(CliMerge, ShardTableKeepsItsShardsInOrderOfK)
{
    // A std::map beside it, with the Ks coming in order, in reverse, at random and as a
    // shell's glob sorts shard-K.json files (1, 10, 100, 1000, 1001, ...).
    std::vector<int> ascending(5000);
    std::iota(ascending.begin(), ascending.end(), 1);
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    std::vector<int> shuffled = ascending;
    // A fixed seed, so that a failure comes back on the next run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::vector<int> globbed = ascending;
    // Compares the numbers as text, which puts 10 before 2.
    std::sort(globbed.begin(), globbed.end(),
              [](int a, int b) { return QString::number(a) < QString::number(b); });
    for (const std::vector<int> *order : {&ascending, &descending, &shuffled, &globbed}) {
        cipherdesk::cli::ShardTable table;
        std::map<int, std::uint64_t> model;
        std::size_t i = 0;
        for (const int k : *order) {
            // Leaves out by position in the order, not by value: ascending loses 3, 6, 9 and so
            // on, the others different Ks. Of the 5000, 1666 are left out and 3334 inserted.
            if (++i % 3 == 0)
                continue;  // every third K left out
            // Taken before the emplace below, so the line numbers run 1, 2, 3 without gaps
            // whatever was left out.
            const std::uint64_t line = model.size() + 1;
            table.insert({k, 0, line, {}});
            model.emplace(k, line);
        }
        ASSERT_EQ(table.size(), model.size());
        // Goes one past each end: neither 0 nor 5001 was ever inserted, so both must be reported
        // absent.
        for (int k = 0; k <= 5001; ++k) {
            const auto *entry = table.find(k);
            const auto it = model.find(k);
            ASSERT_EQ(entry != nullptr, it != model.end()) << "K " << k;
            if (entry != nullptr) {
                EXPECT_EQ(entry->line, it->second) << "K " << k;
            }
        }
        std::vector<int> ks;
        // A std::map is walked in rising order of its keys, so equal lists show the table's order
        // as well as its contents.
        table.for_each_k([&ks](int k) { ks.push_back(k); });
        std::vector<int> model_ks;
        for (const auto &[k, line] : model)
            model_ks.push_back(k);
        EXPECT_EQ(ks, model_ks);
    }
}

// Many shards' lines, some of them longer than the pieces input is read in: the same merge
// from a file and from standard input, with the best line, the ones seen and the missing
// worked out here.
TEST(CliMerge, ManyLinesSomeLongMergeFromAFileAndFromStandardInput)
{
    const int n = 10000;
    std::mt19937 random(11);
    std::vector<int> ks(n);
    std::iota(ks.begin(), ks.end(), 1);
    std::shuffle(ks.begin(), ks.end(), random);
    // Puts 2500 at index 10 and 3100 at index 20, so both are among the first 3000 kept by the
    // resize below however the shuffle fell.
    std::iter_swap(ks.begin() + 10, std::find(ks.begin(), ks.end(), 2500));
    std::iter_swap(ks.begin() + 20, std::find(ks.begin(), ks.end(), 3100));
    ks.resize(3000);  // the shards written, in no order; the others are missing
    QByteArray input;
    for (const int k : ks) {
        // The best score is K 2500's, tied by 3100's (a higher K: not taken); the rest lower.
        const double score = k == 2500 || k == 3100 ? -1.0 : -2.0 - (k % 97);
        // Every K ending in 007 gets a very long result: K 1007 has 1,501,007 letters. Adding K
        // makes each length different. The other scores run from -2 down to -98, so none reaches
        // -1.
        const QByteArray result = k == 2500       ? QByteArray("THEBEST")
                                  : k % 1000 == 7 ? QByteArray(1500000 + k, 'L')
                                                  : QByteArray("SHARD") + QByteArray::number(k);
        input += line("aaaa", k, n, result.constData(), score, k != 42);
        // Every tenth K is written twice alike, then come two blank lines, "\r" and two spaces.
        // Neither may change the count of shards seen or cause a message.
        if (k % 10 == 0)
            input += line("aaaa", k, n, result.constData(), score, k != 42) + "\r\n  \n";
    }
    // binary_search below needs sorted Ks; the input is already built, so its shuffled order is
    // kept.
    std::sort(ks.begin(), ks.end());
    QJsonArray missing;
    QStringList missing_text;
    for (int k = 1; k <= n; ++k) {
        if (!std::binary_search(ks.begin(), ks.end(), k)) {
            missing.append(k);
            missing_text << QString::number(k);
        }
    }
    QTemporaryDir dir;
    const QString path = write_shards(dir, input);
    ASSERT_FALSE(path.isEmpty());

    const CliResult from_file = merge({QStringLiteral("--explain=json"), path});
    const CliResult from_input = merge({QStringLiteral("--explain=json")}, input);
    EXPECT_EQ(from_file.status, 0) << from_file.err.left(500).toStdString();
    // The source of the lines must leave no trace in the JSON, down to the byte.
    EXPECT_EQ(from_file.out, from_input.out);
    const QJsonObject json = json_of(from_file.out);
    EXPECT_EQ(json.value(QStringLiteral("result")).toString(), QStringLiteral("THEBEST"));
    EXPECT_EQ(json.value(QStringLiteral("score")).toDouble(), -1.0);
    // The 3000 different Ks, not the number of lines, which is larger through the repeats.
    EXPECT_EQ(json.value(QStringLiteral("shards_seen")).toInt(), 3000);
    EXPECT_EQ(json.value(QStringLiteral("missing")).toArray(), missing);
    EXPECT_FALSE(json.value(QStringLiteral("complete")).toBool());

    const CliResult text = merge({QStringLiteral("--explain"), path});
    // With --explain the summary goes to standard output ahead of the result, while the missing
    // shards and the key stay on standard error.
    EXPECT_EQ(text.out, QByteArray("Search aaaa: 3000 of 10000 shards, not complete; best score "
                                   "-1.000 from shard 2500/10000.\nTHEBEST\n"));
    EXPECT_TRUE(
        text.err.startsWith(QStringLiteral("enigma merge: 7000 of 10000 shards missing: %1\nkey: ")
                                .arg(missing_text.join(QStringLiteral(", ")))
                                .toUtf8()))
        << text.err.left(200).toStdString();
}

TEST(CliMerge, ALineTooLongOrOfTooManyValuesIsNamedAndTheRestMerged)
{
    // Past the bounds even a shard's good line is not read, or it would win here; a too
    // long line of spaces is as blank as a short one. Commas, brackets and escaped quotes
    // inside a string are no values.
    QByteArray long_line = line("aaaa", 3, 3, "@", 100.0);
    // "@" occurs once in the line, as its whole result, so this swaps in 17 MiB of letters and
    // leaves the rest valid JSON. The bound is 16 MiB, and the score of 100 would beat BEST.
    long_line.replace("@", QByteArray(17 << 20, 'W'));
    QByteArray many_values = line("aaaa", 3, 3, "W", 100.0);
    // Replaces the opening brace with one followed by an array of 70,001 empty arrays, so the
    // object stays valid. That is more than 65,536 values in a line of about 210,000 bytes, far
    // below the bound on length: only the count of values can refuse it.
    many_values.replace(0, 1, "{\"pad\":[" + QByteArray("[],").repeated(70000) + "[]],");
    // A good line with 80,000 marks inside its result, then a quote and a backslash that the JSON
    // writer escapes. Counted as values they would get it refused; its score of -20 keeps it from
    // winning.
    QByteArray in_strings =
        line("aaaa", 3, 3, (QByteArray(",[{:").repeated(20000) + "\"x\\").constData(), -20);
    // The spliced string is a single escaped backslash, so the quote after it does end the string.
    // Taking that quote for an escaped one would put everything after it on the wrong side of the
    // quotes.
    in_strings.replace(0, 1, "{\"a\":\"\\\\\",");  // a string ending in a backslash first
    const QByteArray input = line("aaaa", 1, 3, "GOOD", -10) + line("aaaa", 2, 3, "BEST", -5) +
                             long_line + QByteArray(17 << 20, ' ') + "\n" + many_values +
                             in_strings;
    QTemporaryDir dir;
    const QString path = write_shards(dir, input);
    ASSERT_FALSE(path.isEmpty());
    // The name is what merge calls its source in messages: the path for the file, "standard input"
    // for the other.
    for (const auto &[name, merged] :
         {std::pair{path, merge({path})},
          std::pair{QStringLiteral("standard input"), merge({}, input)}}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(merged.status, 1);
        EXPECT_EQ(merged.out, QByteArray("BEST\n"));
        EXPECT_TRUE(merged.err.startsWith(
            QStringLiteral("enigma merge: %1:3: not read, longer than 16 MiB\n"
                           "enigma merge: %1:5: not read, more than 65536 values of JSON\nkey: ")
                .arg(name)
                .toUtf8()))
            << merged.err.left(300).toStdString();
    }
}

}  // namespace
