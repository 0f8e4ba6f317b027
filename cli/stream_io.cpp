// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stream_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace cipherdesk::cli {

// Carries bytes between the commands and file descriptors or standard streams. LineReader pulls
// pieces through read_full into one buffer, where begin_ and end_ bound the bytes not yet handed
// out, and returns lines as views into it. On the way out, OutputBuffer gathers small writes for a
// ByteOutput, whose failed_ flag stays set after the first error.
std::optional<std::size_t> ByteInput::read_full(char *buffer, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        const std::optional<std::size_t> got = read(buffer + filled, size - filled);
        if (!got)
            return std::nullopt;
        // A pipe may give fewer bytes than asked, so only 0 counts as the end. A short total
        // therefore means the input is over, which LineReader::fill relies on.
        if (*got == 0)
            break;
        filled += *got;
    }
    return filled;
}

namespace {

bool is_blank(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    });
}

}  // namespace

LineReader::LineReader(ByteInput &input, std::size_t longest) : input_(input), longest_(longest)
{
}

bool LineReader::fill()
{
    if (at_end_ || failed_)
        return false;
    if (begin_ > 0) {  // what is held goes to the front
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // With longest_ at 3 MiB and a line that goes on, the buffer grows to 1, 2 and then 4 MiB,
    // where a fourth piece still fits.
    if (buffer_.size() < end_ + kInputPiece) {
        // Grown by doubling, to no more than a line held whole and one piece.
        const std::size_t size = std::min(std::max(2 * buffer_.size(), end_ + kInputPiece),
                                          std::max(longest_, end_) + kInputPiece);
        std::vector<char> grown(size);
        std::copy(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(end_),
                  grown.begin());
        buffer_.swap(grown);
    }
    const std::optional<std::size_t> got = input_.read_full(buffer_.data() + end_, kInputPiece);
    if (!got) {
        failed_ = true;
        return false;
    }
    end_ += *got;
    // An input of exactly one piece is not seen to end here; the next fill gets 0 bytes and sets
    // the flag.
    at_end_ = *got < kInputPiece;
    return *got > 0;
}

std::optional<LineReader::Line> LineReader::next()
{
    std::size_t scanned = 0;  // the bytes after begin_ known to hold no '\n'
    for (;;) {
        const std::string_view held(buffer_.data() + begin_, end_ - begin_);
        const std::size_t at = held.find('\n', scanned);
        // Without a '\n', `at` is npos and substr takes all that is held: the unterminated last
        // line.
        if (at != std::string_view::npos || (at_end_ && !held.empty())) {  // held whole
            const std::string_view bytes = held.substr(0, at);
            begin_ += at != std::string_view::npos ? at + 1 : held.size();
            const bool too_long = bytes.size() > longest_;
            return Line{too_long ? std::string_view() : bytes, ++number_, too_long,
                        is_blank(bytes)};
        }
        if (held.size() > longest_)
            return skip_long_line();
        // Counted from begin_, so it stays right when fill moves the held bytes to the front.
        scanned = held.size();
        // A fill that finds the end may leave an unterminated line held, so the loop goes round
        // once more to return it. After a read error the partial line is dropped.
        if (!fill() && (failed_ || begin_ == end_))
            return std::nullopt;
    }
}

void LineReader::give_back()
{
    if (buffer_.size() <= 2 * kInputPiece)
        return;
    // Leaves room for one piece after the unread bytes, so the next fill need not grow the buffer.
    std::vector<char> kept(end_ - begin_ + kInputPiece);
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(end_), kept.begin());
    buffer_.swap(kept);
    end_ -= begin_;
    begin_ = 0;
}

LineReader::Line LineReader::skip_long_line()
{
    Line line{{}, ++number_, true, true};
    for (;;) {
        const std::string_view held(buffer_.data() + begin_, end_ - begin_);
        const std::size_t at = held.find('\n');
        line.blank = line.blank && is_blank(held.substr(0, at));
        if (at != std::string_view::npos) {
            begin_ += at + 1;
            return line;
        }
        // Dropping what was scanned lets each fill reuse the front of the buffer, so the line's
        // length costs no memory.
        begin_ = end_;
        if (!fill())
            return line;
    }
}

FdInput::FdInput(int fd) : fd_(fd)
{
    struct stat status {};
    // For anything but a regular file start_ stays -1, which makes rewindable() false.
    if (fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
        const off_t at = lseek(fd_, 0, SEEK_CUR);
        if (at >= 0)
            start_ = static_cast<long long>(at);
    }
}

bool FdInput::rewind()
{
    if (start_ < 0)
        return false;
    if (lseek(fd_, static_cast<off_t>(start_), SEEK_SET) < 0) {
        errno_ = errno;
        return false;
    }
    return true;
}

std::optional<std::size_t> FdInput::read(char *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        // EINTR means a signal came before any byte was read, so the read is simply tried again.
        if (errno != EINTR) {
            errno_ = errno;
            return std::nullopt;
        }
    }
}

QString FdInput::error() const
{
    return QString::fromLocal8Bit(std::strerror(errno_));
}

bool FdOutput::write(const char *data, std::size_t size)
{
    // A closed pipe ends the tool here through SIGPIPE, silently, unless SIGPIPE is
    // ignored; then the write fails with EPIPE like any other write error.
    while (!failed_ && size > 0) {
        const ssize_t put = ::write(fd_, data, size);
        if (put > 0) {
            data += put;
            size -= static_cast<std::size_t>(put);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that returns 0 sets no errno, so EIO stands in, and the loop ends instead of
            // spinning.
            errno_ = put < 0 ? errno : EIO;
            failed_ = true;
        }
    }
    return !failed_;
}

QString FdOutput::error() const
{
    return QString::fromLocal8Bit(std::strerror(errno_));
}

IstreamInput::IstreamInput(std::istream &in, bool rewindable)
    : in_(in), rewindable_(rewindable), start_(rewindable ? in.tellg() : std::streampos(-1))
{
}

bool IstreamInput::rewind()
{
    if (!rewindable_)
        return false;
    // Reading to the end leaves failbit set, and seekg would then fail.
    in_.clear();
    return static_cast<bool>(in_.seekg(start_));
}

std::optional<std::size_t> IstreamInput::read(char *buffer, std::size_t size)
{
    if (!in_)
        return 0;
    in_.read(buffer, static_cast<std::streamsize>(size));
    // A short read sets failbit but gcount still counts its bytes; the next call returns 0.
    return static_cast<std::size_t>(in_.gcount());
}

bool OstreamOutput::write(const char *data, std::size_t size)
{
    if (!failed_) {
        out_.write(data, static_cast<std::streamsize>(size));
        failed_ = !out_;
    }
    return !failed_;
}

QString OstreamOutput::error() const
{
    return QStringLiteral("the output stream failed");
}

OutputBuffer::OutputBuffer(ByteOutput &output) : output_(output)
{
    setp(buffer_, buffer_ + sizeof buffer_);
}

OutputBuffer::~OutputBuffer()
{
    drain();
}

bool OutputBuffer::drain()
{
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    // This resets only the pointers; the bytes stay in buffer_ for the write below.
    setp(buffer_, buffer_ + sizeof buffer_);
    return size == 0 || output_.write(buffer_, size);
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c)
{
    if (!drain())
        return traits_type::eof();
    // The drain made room, so sputc cannot come back here. An eof argument asks only for the
    // flush.
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        return sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize OutputBuffer::xsputn(const char *data, std::streamsize size)
{
    // Large writes go straight through rather than through the buffer.
    if (size >= static_cast<std::streamsize>(sizeof buffer_)) {
        // What is buffered goes out first, to keep the bytes in order.
        if (!drain() || !output_.write(data, static_cast<std::size_t>(size)))
            return 0;
        return size;
    }
    return std::streambuf::xsputn(data, size);
}

int OutputBuffer::sync()
{
    // On -1 the std::ostream that was flushed sets its badbit.
    return drain() ? 0 : -1;
}

}  // namespace cipherdesk::cli
