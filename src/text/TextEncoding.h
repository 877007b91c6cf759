#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quellmar {

// The encodings a word file or the index can come in. Files the game creates are Windows-1250;
// a file a person saved in another editor keeps its own encoding through every save.
enum class TextEncoding {
    Windows1250,
    Utf8,           // without a byte-order mark
    Utf8Bom,        // starts with EF BB BF
    Utf16Le,        // starts with FF FE
    Utf16Be,        // starts with FE FF
    Utf16LeNoMark,  // a word file saved by a program that wrote no mark
    Utf16BeNoMark,
};

inline bool isUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be ||
           encoding == TextEncoding::Utf16LeNoMark || encoding == TextEncoding::Utf16BeNoMark;
}

// Which byte-order marks a kind of file honours: word files take all three, the index (like
// any Windows profile file) only the UTF-8 and the UTF-16 LE one.
enum class Boms { All, Profile };

// Checks, a piece at a time, whether bytes are valid UTF-8 holding at least one multi-byte
// sequence. Polish Windows-1250 text fails at its first Polish letter, after which the check
// costs nothing. Long runs are checked in vector registers where the processor has them.
class Utf8Check {
  public:
    // The widest vectors the processor offers, or narrower ones: each way gives the same answer.
    enum class Vectors { Widest, Narrow, None };
    explicit Utf8Check(Vectors vectors = Vectors::Widest) : m_vectors(vectors) {}

    void feed(QByteArrayView bytes);
    // Whether it can still turn out UTF-8; once false, feeding more changes nothing.
    bool stillPossible() const { return !m_invalid; }
    // All bytes fed so far are whole, valid UTF-8 with a multi-byte sequence among them.
    bool isUtf8() const { return !m_invalid && m_need == 0 && m_multiByte; }

  private:
    Vectors m_vectors;
    bool m_invalid = false;
    bool m_multiByte = false;
    int m_need = 0;  // continuation bytes still due
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

// Tells a file without a mark as UTF-8 or Windows-1250, fed a piece at a time. Both encode
// ASCII alike and CR and LF are those bytes in both, so the lines with a byte above 127 decide.
//
// The 18 Windows-1250 bytes of the Polish letters with diacritics, A5 C6 CA A3 D1 D3 8C 8F AF
// (Ą Ć Ę Ł Ń Ó Ś Ź Ż) and B9 E6 EA B3 F1 F3 9C 9F BF (ą ć ę ł ń ó ś ź ż), can in UTF-8 only
// spell characters that no Polish word holds: as leads, C6 starts Latin Extended-B (U+0180 to
// U+01BF), CA IPA (U+0280 to U+02BF), D1 and D3 Cyrillic, E6 CJK, EA Yi and Hangul, F1 and F3
// planes 4 to 7 and 12 to 15; the other ten are continuation bytes. Every Polish letter in
// UTF-8 starts with C3, C4 or C5, none of the 18. So a line whose bytes above 127 are all among
// the 18 is Polish in Windows-1250 and cannot be Polish in UTF-8, though some such lines are
// valid UTF-8 (any of Ć Ę Ń Ó then any of Ś Ź Ł Ą Ż: KSIĘŻYC, NÓŻ).
//
// The rule: UTF-8 when the bytes are valid UTF-8 with a multi-byte sequence and the first line
// holding a byte above 127 holds one that is not among the 18; else Windows-1250. A word file
// the game wrote reads back in the encoding it was written in, whatever order its lines are
// in: its words are ASCII letters and Polish ones, so in Windows-1250 each of its lines with a
// byte above 127 has only bytes among the 18, and in UTF-8 each has a C3, C4 or C5. Deciding by
// the first such line keeps the cost to that line once it is found, and a file extended in
// UTF-8 after it was misread (Windows-1250 lines, then UTF-8 ones) reads as its first lines
// were written, so its saves keep every byte and add no third encoding. The price: a UTF-8
// file whose first such line holds only those characters (a line "я", "ья" or "ƏLƏ") reads as
// Windows-1250, its bytes still kept as they are through every save.
class MarklessEncoding {
  public:
    explicit MarklessEncoding(Utf8Check::Vectors vectors = Utf8Check::Vectors::Widest) : m_utf8(vectors) {}

    void feed(QByteArrayView bytes);
    // Whether more bytes can still change the answer.
    bool stillOpen() const { return m_firstLine != FirstLine::Polish1250 && m_utf8.stillPossible(); }
    // The encoding of the bytes fed so far, taken as the whole text.
    TextEncoding encoding() const;

    // Whether `byte` is one of the 18 Windows-1250 bytes of the Polish letters with diacritics.
    static bool isPolishCp1250Byte(unsigned char byte);

  private:
    enum class FirstLine {
        NotFound,    // no byte above 127 yet
        Open,        // in it, every byte above 127 so far among the 18
        Polish1250,  // it ended so: the text is Windows-1250
        Other,       // it holds another byte above 127: the UTF-8 check alone decides
    };
    Utf8Check m_utf8;
    FirstLine m_firstLine = FirstLine::NotFound;
};

// The encoding a byte-order mark at the start of `bytes` names, if it is one `boms` honours.
bool bomEncoding(QByteArrayView bytes, Boms boms, TextEncoding& encoding);
qsizetype bomSize(TextEncoding encoding);
QByteArray bomBytes(TextEncoding encoding);

// UTF-16 without a mark, told by its NULs: in Polish text in UTF-16 nearly every character has
// a first or (the other way round) second byte of 0 or 1, and its lines end in CR or LF with a
// zero byte on that same side; single-byte text with a stray NUL does not line up so. Text in
// other alphabets is not recognised. Looks at the first few kilobytes of `bytes` only.
bool utf16WithoutMark(QByteArrayView bytes, TextEncoding& encoding);

// The encoding a word file's first bytes settle: a byte-order mark or UTF-16 without one. Other
// files are UTF-8 or Windows-1250, which only their text as a whole can tell apart.
bool wordFileHeadEncoding(QByteArrayView bytes, TextEncoding& encoding);

// A file's encoding: its byte-order mark, else as MarklessEncoding tells.
TextEncoding detectEncoding(QByteArrayView bytes, Boms boms);

// The UTF-16 units of `text` as bytes, little- or big-endian, without a mark.
QByteArray packUtf16(QStringView text, bool littleEndian);
// The units those bytes hold; an odd last byte is half a unit and is dropped.
QString unpackUtf16(QByteArrayView bytes, bool littleEndian);

// Whether the lines of text in `encoding` are held as UTF-8 bytes (see toLineBytes).
inline bool linesInUtf8(TextEncoding encoding) {
    return encoding != TextEncoding::Windows1250;
}

// A file's bytes as lines of single bytes, where CR, LF and NUL are those bytes alone: the
// Windows-1250 bytes, or UTF-8 without the mark (UTF-16 is converted).
QByteArray toLineBytes(const QByteArray& file, TextEncoding encoding);
// The reverse: the bytes of the file, with its mark.
QByteArray fromLineBytes(const QByteArray& lines, TextEncoding encoding);

// One line of toLineBytes form as text.
QString decodeLine(QByteArrayView line, TextEncoding encoding);
// Text as toLineBytes form. Throws EncodingError naming the first character that cannot be
// stored in `encoding`.
QByteArray encodeLineOrThrow(const QString& text, TextEncoding encoding);

}  // namespace quellmar
