#pragma once
#include <cstddef>
#include <string>

// Turns UTF-16 bytes into UTF-8 a piece at a time: a code unit or a surrogate pair cut between
// two pieces is completed by the next one.
class Utf16Decoder
{
public:
    explicit Utf16Decoder(bool bigEndian) : m_bigEndian(bigEndian) {}

    // Appends the UTF-8 of the piece to out. False at a surrogate without its partner.
    bool decode(const char* data, std::size_t n, std::string& out);
    // Whether the bytes so far end on a whole character.
    bool complete() const { return !m_haveByte && m_high == 0; }
    void reset();

private:
    bool unit(char16_t u, std::string& out);

    bool m_bigEndian;
    bool m_haveByte = false;
    unsigned char m_byte = 0;
    char16_t m_high = 0; // a high surrogate waiting for its low one
};
