// The header of a netpbm file (PBM, PGM, PPM) as netpbm writes it: fields
// separated by blanks, comment lines skipped; the pixels follow the last.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tessaril_test {

class PnmFields {
  public:
    PnmFields(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // The next field; empty at the end of the data.
    std::string Next() {
        std::string token;
        while (at_ < size_) {
            char c = static_cast<char>(data_[at_]);
            if (c == '#') {
                while (at_ < size_ && data_[at_] != '\n')
                    ++at_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at_;
                if (!token.empty())
                    return token;
            } else {
                token += c;
                ++at_;
            }
        }
        return token;
    }
    int NextInt() { return std::atoi(Next().c_str()); }
    // Where the pixels start, once the last header field was read.
    size_t Offset() const { return at_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace tessaril_test
