// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Standard input and output as plain byte streams: file descriptors read and written in
// large pieces in the tool itself, string streams in tests that run it in process.

#include <QString>

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <streambuf>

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
