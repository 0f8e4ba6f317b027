// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Standard input and output as plain byte streams: file descriptors read and written in
// large pieces in the tool itself, string streams in tests that run it in process.

#include <QString>

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <streambuf>
#include <string_view>
#include <vector>

namespace cipherdesk::cli {

// Pieces of standard input are about this long (the first one at least, unless the
// input is shorter): a fault in an input that fits in one piece is found before
// anything is written.
constexpr std::size_t kInputPiece = std::size_t(1) << 20;

class ByteInput {
public:
    virtual ~ByteInput() = default;
    // Reads up to `size` bytes; 0 at the end, nothing on a read error (see error()).
    virtual std::optional<std::size_t> read(char *buffer, std::size_t size) = 0;
    virtual QString error() const { return QString(); }

    // Fills the buffer as far as the input goes; nothing on a read error.
    std::optional<std::size_t> read_full(char *buffer, std::size_t size);

    // Whether the input can be read again from where reading began (a regular file can;
    // a pipe cannot), and going back there. A command that must see its whole input
    // before it writes can then check it in one reading and work in a second one,
    // instead of holding it all.
    virtual bool rewindable() const { return false; }
    virtual bool rewind() { return false; }
};

// The lines of a ByteInput, read in pieces of kInputPiece bytes: at most `longest` bytes
// of a line (and one piece) are held, however long the line is. Lines end at '\n' (kept
// out of the line); the last one need not end with one.
class LineReader {
public:
    LineReader(ByteInput &input, std::size_t longest);
    struct Line {
        std::string_view bytes;  // empty when the line is too long
        std::size_t number = 0;  // from 1
        // Longer than `longest`: its bytes were passed over, not held.
        bool too_long = false;
        // Holds nothing but spaces, tabs and line or page breaks (as QByteArray::trimmed
        // sees them), also when it is too long.
        bool blank = false;
    };
    // The next line, or nothing at the end of the input or on a read error (failed()).
    // The bytes stay valid until the next call, or give_back().
    std::optional<Line> next();
    // Once the last line's bytes are no longer needed: the memory a long line took is
    // given back at once rather than kept until the end.
    void give_back();
    bool failed() const { return failed_; }
    QString error() const { return input_.error(); }

private:
    // Reads one more piece after what is held; false at the end or on a read error.
    bool fill();
    // Passes over the rest of a line too long to hold, up to and past its '\n'.
    Line skip_long_line();

    ByteInput &input_;
    std::size_t longest_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // the start of the unread bytes held
    std::size_t end_ = 0;    // the end of the bytes held
    std::size_t number_ = 0;
    bool at_end_ = false;
    bool failed_ = false;
};

class ByteOutput {
public:
    virtual ~ByteOutput() = default;
    // Writes all the bytes, or fails (see error()); after a failure nothing more is
    // written.
    virtual bool write(const char *data, std::size_t size) = 0;
    bool failed() const { return failed_; }
    virtual QString error() const { return QString(); }
    // Whether the failure has been reported already.
    bool reported() const { return reported_; }
    void mark_reported() { reported_ = true; }

protected:
    bool failed_ = false;

private:
    bool reported_ = false;
};

class FdInput final : public ByteInput {
public:
    explicit FdInput(int fd);
    std::optional<std::size_t> read(char *buffer, std::size_t size) override;
    QString error() const override;
    bool rewindable() const override { return start_ >= 0; }
    bool rewind() override;

private:
    int fd_;
    int errno_ = 0;
    long long start_ = -1;  // the offset reading began at, for a regular file
};

class FdOutput final : public ByteOutput {
public:
    explicit FdOutput(int fd) : fd_(fd) {}
    bool write(const char *data, std::size_t size) override;
    QString error() const override;

private:
    int fd_;
    int errno_ = 0;
};

// A stream in tests: read like a pipe, or, when `rewindable`, like a file.
class IstreamInput final : public ByteInput {
public:
    explicit IstreamInput(std::istream &in, bool rewindable = false);
    std::optional<std::size_t> read(char *buffer, std::size_t size) override;
    bool rewindable() const override { return rewindable_; }
    bool rewind() override;

private:
    std::istream &in_;
    bool rewindable_;
    std::streampos start_;
};

class OstreamOutput final : public ByteOutput {
public:
    explicit OstreamOutput(std::ostream &out) : out_(out) {}
    bool write(const char *data, std::size_t size) override;
    QString error() const override;

private:
    std::ostream &out_;
};

// An output stream buffer that collects small writes and hands them to a ByteOutput in
// large pieces, for the commands that write through std::ostream.
class OutputBuffer final : public std::streambuf {
public:
    explicit OutputBuffer(ByteOutput &output);
    ~OutputBuffer() override;
    OutputBuffer(const OutputBuffer &) = delete;
    OutputBuffer &operator=(const OutputBuffer &) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char *data, std::streamsize size) override;
    int sync() override;

private:
    bool drain();
    ByteOutput &output_;
    char buffer_[1 << 16];
};

}  // namespace cipherdesk::cli
