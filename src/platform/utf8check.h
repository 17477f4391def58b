#pragma once

// Checks UTF-8 a byte at a time, across the pieces of a file: well-formed means no overlong
// form, surrogate or code point beyond U+10FFFF, and no sequence cut short at the end.
class Utf8Check
{
public:
    void feed(unsigned char b)
    {
        if (m_need == 0) {
            if (b < 0x80)
                return;
            if (b >= 0xC2 && b <= 0xDF)
                expect(1, 0x80, 0xBF);
            else if (b == 0xE0)
                expect(2, 0xA0, 0xBF);
            else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF)
                expect(2, 0x80, 0xBF);
            else if (b == 0xED)
                expect(2, 0x80, 0x9F); // no surrogates
            else if (b == 0xF0)
                expect(3, 0x90, 0xBF);
            else if (b >= 0xF1 && b <= 0xF3)
                expect(3, 0x80, 0xBF);
            else if (b == 0xF4)
                expect(3, 0x80, 0x8F); // nothing beyond U+10FFFF
            else
                m_valid = false;
            return;
        }
        if (b < m_low || b > m_high)
            m_valid = false;
        m_low = 0x80;
        m_high = 0xBF;
        --m_need;
    }
    bool valid() const { return m_valid && m_need == 0; }
    // Between characters: a run of ASCII may be skipped.
    bool idle() const { return m_need == 0; }

private:
    void expect(int need, unsigned char low, unsigned char high)
    {
        m_need = need;
        m_low = low;
        m_high = high;
    }
    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
    bool m_valid = true;
};
