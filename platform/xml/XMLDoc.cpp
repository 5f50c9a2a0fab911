#include "platform/xml/XMLDoc.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct TXMLAttributeData {
    const char *Name, *Value;
};

// Every node of the tree as a walk reads it, laid out in document order as the text is parsed: a
// walk asks every node it passes for its name, its first child, its next sibling and its parent,
// which are read where they stand. The nodes of a subtree are the node itself and those before its
// end, so that a look over a subtree is a look along them. The others are known by how far they
// stand from it (0: none), which holds while the list grows.
struct TXMLNodeData {
    const char *Name;                       // an element's (in the document's text); "" for a text
    const char *Value;                      // a text's
    const TXMLAttributeData *Attributes;    // an element's, AttributeCount of them
    int32_t ToParent, ToFirstChild, ToNext, ToEnd;
    uint32_t AttributeCount;
    bool IsText;
    const TXMLNodeData *Parent() const { return ToParent ? this + ToParent : nullptr; }
    const TXMLNodeData *FirstChild() const { return ToFirstChild ? this + ToFirstChild : nullptr; }
    const TXMLNodeData *Next() const { return ToNext ? this + ToNext : nullptr; }
    const TXMLNodeData *End() const { return this + ToEnd; }
};

// The parsed tree: its nodes and their attributes, whose names and values stand in its text.
struct TXMLTree {
    TXMLTree();
    ~TXMLTree();
    std::unique_ptr<char[]> Text;
    std::vector<TXMLNodeData> Nodes;
    std::vector<TXMLAttributeData> Attributes;
};

namespace {

// The arrays of the last tree given up on this thread, for the next one made. Trees are made one
// after another (a converter walks a tree for every unit of a batch), and the node array, a few
// times the text's size, is among the largest blocks a tree takes: given back at every tree's end,
// the allocator returned its pages to the system, and every next tree had them faulted in afresh,
// which costs more than parsing into them. Only arrays of an ordinary document are kept, not those
// of a document of many megabytes read once.
constexpr size_t KeptNodesBytes = size_t(4) << 20;
thread_local bool spareGone = false;   // trivial, and so still readable once the spare is gone
struct TSpareNodes {
    std::vector<TXMLNodeData> Nodes;
    std::vector<TXMLAttributeData> Attributes;
    ~TSpareNodes() { spareGone = true; }
};
thread_local TSpareNodes spare;

template <typename T>
void keep(std::vector<T> &Given, std::vector<T> &Kept)
{
    if (Given.capacity() > Kept.capacity() && Given.capacity() * sizeof(T) <= KeptNodesBytes)
        Given.swap(Kept);
}

// The classes of the bytes of a text, as the parse asks them.
enum : unsigned char {
    Space = 1,        // white space
    NameStart = 2,    // may begin a name (every byte of a character beyond ASCII may)
    NameEnd = 4,      // may not stand in a name: ends one
    TextStop = 8,     // ends a run of plain text: markup, a reference, a line end, the end
    ValueStop = 16,   // ends a run of an attribute's value: a quote, a reference, white space but the blank, the end
    CDataStop = 32,   // ends a run of a CDATA section: its end, a line end, the end
};
constexpr std::array<unsigned char, 256> byteClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        unsigned char f = 0;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            f |= Space;
        if (c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':')
            f |= NameStart;
        else if (!((c >= '0' && c <= '9') || c == '-' || c == '.'))
            f |= NameEnd;
        if (c == 0 || c == '<' || c == '&' || c == '\r')
            f |= TextStop;
        if (c == 0 || c == '&' || c == '\r' || c == '\n' || c == '\t' || c == '\'' || c == '"')
            f |= ValueStop;
        if (c == 0 || c == ']' || c == '\r')
            f |= CDataStop;
        classes[size_t(c)] = f;
    }
    return classes;
}();
inline bool is(char C, unsigned char Class) { return byteClasses[static_cast<unsigned char>(C)] & Class; }

// The bytes of a text read past its end by the scans below: zeros after its NUL.
constexpr size_t ScanPadding = 16;

// The first byte from S of the Class (NameEnd, TextStop, ValueStop or CDataStop; each holds the
// NUL), S at or before the text's NUL. Sixteen bytes are looked at a time, which may read up to
// ScanPadding bytes past the NUL: names and values are runs of some ten to twenty bytes, and the
// parse is mostly the looking for their ends.
template <unsigned char Class>
inline char *scan(char *S)
{
#if defined(__SSE2__)
    const auto eq = [](__m128i V, char C) { return _mm_cmpeq_epi8(V, _mm_set1_epi8(C)); };
    const auto within = [](__m128i V, char Low, char High) {   // Low..High, both below 0x80
        return _mm_and_si128(_mm_cmpgt_epi8(V, _mm_set1_epi8(char(Low - 1))), _mm_cmplt_epi8(V, _mm_set1_epi8(char(High + 1))));
    };
    for (;; S += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(S));
        unsigned stops;
        if constexpr (Class == NameEnd) {
            // a name's bytes: letters, digits, "_:-." and every byte beyond ASCII
            const __m128i letter = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
            const __m128i marks = _mm_or_si128(_mm_or_si128(eq(v, '_'), eq(v, ':')), _mm_or_si128(eq(v, '-'), eq(v, '.')));
            const __m128i name = _mm_or_si128(_mm_or_si128(letter, within(v, '0', '9')), _mm_or_si128(marks, _mm_cmplt_epi8(v, _mm_setzero_si128())));
            stops = ~unsigned(_mm_movemask_epi8(name)) & 0xFFFFu;
        } else if constexpr (Class == TextStop) {
            stops = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(eq(v, 0), eq(v, '<')), _mm_or_si128(eq(v, '&'), eq(v, '\r')))));
        } else if constexpr (Class == ValueStop) {
            const __m128i quotes = _mm_or_si128(eq(v, '"'), eq(v, '\''));
            const __m128i spaces = _mm_or_si128(_mm_or_si128(eq(v, '\t'), eq(v, '\n')), eq(v, '\r'));
            stops = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(eq(v, 0), eq(v, '&')), _mm_or_si128(quotes, spaces))));
        } else {
            static_assert(Class == CDataStop);
            stops = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(eq(v, 0), eq(v, ']')), eq(v, '\r'))));
        }
        if (stops)
            return S + std::countr_zero(stops);
    }
#else
    while (!is(*S, Class))
        ++S;
    return S;
#endif
}

// Parses a text in its own bytes, which end with a NUL (as a QByteArray's do; a NUL within ends the
// text there): names and values are ended with a NUL where they stand, and values are decoded where
// they stand (the entities and character references, line ends as one line feed, and in an
// attribute's value white space as blanks), which only ever shortens them. Comments, processing
// instructions, the declaration and a document type are passed over; text of white space alone is
// dropped. A reference the parse does not know, or one to no character XML allows, is left as written.
class TParser {
public:
    TParser(char *Text, size_t Size, TXMLTree &Tree) : FText(Text), FEnd(Text + Size), FNodes(Tree.Nodes), FAttributes(Tree.Attributes)
    {
        FOpen.reserve(64);   // as deep as most documents go, in one allocation
    }

    void Parse()
    {
        char *s = FText;
        if (static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB && static_cast<unsigned char>(s[2]) == 0xBF)
            s += 3;   // a byte-order mark
        while (*s) {
            if (*s == '<') {
                s = markup(s + 1);
                continue;
            }
            char *mark = s;
            s = skipSpace(s);
            if (!*s || *s == '<')
                continue;
            if (FOpen.empty()) {
                // text beside the root element is passed over, as it always was: a file a tool
                // ended with a stray byte is read
                FStray = true;
                while (*s && *s != '<')
                    ++s;
                continue;
            }
            add(TXMLNodeData{"", mark, nullptr, 0, 0, 0, 1, 0, true});
            bool markup = false;
            s = text(mark, markup);
            if (markup)
                s = this->markup(s);
        }
        if (!FOpen.empty())
            fail("an element is not closed", s);
        // only declarations, comments and white space are a document without a root; a text that
        // ends at a NUL byte before its end is not that
        if (!FRoot && (FStray || s != FEnd))
            fail("there is no root element", s);
        // the attributes are where they will stay only now: each element's after those before it
        const TXMLAttributeData *attributes = FAttributes.data();
        for (TXMLNodeData &n : FNodes)
            if (n.AttributeCount) {
                n.Attributes = attributes;
                attributes += n.AttributeCount;
            }
    }

private:
    [[noreturn]] void fail(const char *What, const char *At) const
    {
        throw EXMLDocError(QStringLiteral("The XML text is not well formed: %1 at offset %2").arg(QLatin1String(What)).arg(qint64(At - FText)));
    }

    // the node added where the parse stands: under the open element, after its last child
    int32_t add(const TXMLNodeData &Node)
    {
        if (FNodes.size() >= size_t(INT32_MAX))
            fail("too many nodes", FText);
        const auto at = int32_t(FNodes.size());
        FNodes.push_back(Node);
        if (!FOpen.empty()) {
            const int32_t parent = FOpen.back().At;
            FNodes.back().ToParent = parent - at;
            int32_t &last = FOpen.back().Last;
            if (last >= 0)
                FNodes[size_t(last)].ToNext = at - last;
            else
                FNodes[size_t(parent)].ToFirstChild = at - parent;
            last = at;
        }
        return at;
    }
    void close(int32_t Element) { FNodes[size_t(Element)].ToEnd = int32_t(FNodes.size()) - Element; }

    // S at '&': the reference decoded at Out, and the place after it; else '&' copied as it stands
    static char *reference(char *S, char *&Out)
    {
        const char *p = S + 1;
        const auto named = [&](const char *Name, char Value) {
            const size_t n = std::strlen(Name);
            if (std::strncmp(p, Name, n) != 0)
                return false;
            *Out++ = Value;
            p += n;
            return true;
        };
        if (*p == '#') {
            uint32_t code = 0;
            const bool hex = p[1] == 'x';
            const char *digits = p + (hex ? 2 : 1), *d = digits;
            for (;; ++d) {
                unsigned digit;
                if (*d >= '0' && *d <= '9')
                    digit = unsigned(*d - '0');
                else if (hex && (*d | 0x20) >= 'a' && (*d | 0x20) <= 'f')
                    digit = unsigned((*d | 0x20) - 'a' + 10);
                else
                    break;
                code = code * (hex ? 16 : 10) + digit;
                if (code > 0x10FFFF)
                    break;
            }
            if (d == digits || *d != ';' || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                *Out++ = '&';
                return S + 1;
            }
            if (code < 0x80) {
                *Out++ = char(code);
            } else if (code < 0x800) {
                *Out++ = char(0xC0 | code >> 6);
                *Out++ = char(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                *Out++ = char(0xE0 | code >> 12);
                *Out++ = char(0x80 | (code >> 6 & 0x3F));
                *Out++ = char(0x80 | (code & 0x3F));
            } else {
                *Out++ = char(0xF0 | code >> 18);
                *Out++ = char(0x80 | (code >> 12 & 0x3F));
                *Out++ = char(0x80 | (code >> 6 & 0x3F));
                *Out++ = char(0x80 | (code & 0x3F));
            }
            return const_cast<char *>(d) + 1;
        }
        if (named("lt;", '<') || named("gt;", '>') || named("amp;", '&') || named("quot;", '"') || named("apos;", '\''))
            return const_cast<char *>(p);
        *Out++ = '&';
        return S + 1;
    }

    // The plain bytes from S up to the next of the Class, moved to Out where decoding shortened what
    // came before them; the place of that next byte.
    template <unsigned char Class>
    static char *moveRun(char *S, char *&Out)
    {
        char *end = scan<Class>(S);
        if (Out != S)
            std::memmove(Out, S, size_t(end - S));
        Out += end - S;
        return end;
    }

    // Text from S, decoded and ended with a NUL where it stands; the place after the '<' that ends it
    // (which the NUL may have taken), with Markup true, or the place of the text's end.
    static char *text(char *S, bool &Markup)
    {
        char *out = S;
        for (;;) {
            S = moveRun<TextStop>(S, out);
            if (*S == '<' || !*S) {
                Markup = *S == '<';
                *out = 0;
                return Markup ? S + 1 : S;
            }
            if (*S == '\r') {
                *out++ = '\n';
                S += S[1] == '\n' ? 2 : 1;
            } else {
                S = reference(S, out);
            }
        }
    }

    // An attribute's value from S to its closing Quote, decoded and ended with a NUL where it stands;
    // the place after the quote, or null when the text ends first.
    static char *value(char *S, char Quote)
    {
        char *out = S;
        for (;;) {
            S = moveRun<ValueStop>(S, out);
            const char c = *S;
            if (c == Quote) {
                *out = 0;
                return S + 1;
            }
            if (!c)
                return nullptr;
            if (c == '&') {
                S = reference(S, out);
            } else if (c == '\r') {
                *out++ = ' ';
                S += S[1] == '\n' ? 2 : 1;
            } else {
                *out++ = c == '\n' || c == '\t' ? ' ' : c;   // or the other quote
                ++S;
            }
        }
    }

    // A CDATA section's text from S to its end, its line ends made one line feed, ended with a NUL
    // where it stands; the place after its end, or null when the text ends first.
    static char *cdata(char *S)
    {
        char *out = S;
        for (;;) {
            S = moveRun<CDataStop>(S, out);
            if (!*S)
                return nullptr;
            if (*S == '\r') {
                *out++ = '\n';
                S += S[1] == '\n' ? 2 : 1;
            } else if (S[1] == ']' && S[2] == '>') {
                *out = 0;
                return S + 3;
            } else {
                *out++ = *S++;
            }
        }
    }

    static char *skipSpace(char *S)
    {
        while (is(*S, Space))
            ++S;
        return S;
    }

    // What follows a '<' at S: the place after it.
    char *markup(char *S)
    {
        if (is(*S, NameStart))
            return element(S);
        if (*S == '/')
            return endTag(S + 1);
        if (*S == '?') {
            // a processing instruction or the declaration: a name, and anything up to "?>"
            char *s = S + 1;
            if (!is(*s, NameStart))
                fail("a processing instruction is malformed", s);
            const char *end = std::strstr(s, "?>");
            if (!end)
                fail("a processing instruction is not closed", S - 1);
            return const_cast<char *>(end) + 2;
        }
        if (*S == '!') {
            if (S[1] == '-' && S[2] == '-') {
                const char *end = std::strstr(S + 3, "-->");
                if (!end)
                    fail("a comment is not closed", S - 1);
                return const_cast<char *>(end) + 3;
            }
            if (std::strncmp(S + 1, "[CDATA[", 7) == 0) {
                if (FOpen.empty())
                    fail("text outside the root element", S - 1);
                add(TXMLNodeData{"", S + 8, nullptr, 0, 0, 0, 1, 0, true});
                char *end = cdata(S + 8);
                if (!end)
                    fail("a CDATA section is not closed", S - 1);
                return end;
            }
            if (std::strncmp(S + 1, "DOCTYPE", 7) == 0) {
                if (!FOpen.empty())
                    fail("a document type stands within an element", S - 1);
                FStray = true;
                return doctype(S + 8);
            }
        }
        fail("a tag is not recognised", S);
    }

    char *element(char *S)
    {
        if (FOpen.empty() && FRoot)
            fail("a second root element", S - 1);
        FRoot = true;
        const int32_t at = add(TXMLNodeData{S, nullptr, nullptr, 0, 0, 0, 1, 0, false});
        S = scan<NameEnd>(S);
        const auto nameLength = size_t(S - FNodes[size_t(at)].Name);
        // after the name, and after each attribute: white space and another, or the tag's end
        for (;;) {
            char *after = S;
            S = skipSpace(S);
            if (*S == '>' || (*S == '/' && S[1] == '>')) {
                const bool empty = *S == '/';
                *after = 0;   // ends the name (the value's own NUL is before it)
                if (empty) {
                    close(at);
                    return S + 2;
                }
                FOpen.push_back({at, -1, nameLength});
                return S + 1;
            }
            if (S == after || !is(*S, NameStart))
                fail("a start tag is malformed", S);
            *after = 0;
            char *name = S;
            S = scan<NameEnd>(S);
            char *nameEnd = S;
            S = skipSpace(S);
            if (*S != '=')
                fail("an attribute is malformed", S);
            *nameEnd = 0;
            S = skipSpace(S + 1);
            const char quote = *S;
            if (quote != '"' && quote != '\'')
                fail("an attribute's value is not quoted", S);
            char *valueAt = S + 1;
            S = value(valueAt, quote);
            if (!S)
                fail("an attribute's value is not closed", valueAt);
            ++FNodes[size_t(at)].AttributeCount;
            FAttributes.push_back({name, valueAt});
        }
    }

    char *endTag(char *S)
    {
        if (FOpen.empty())
            fail("an end tag has no start tag", S - 2);
        const TOpen open = FOpen.back();
        const size_t n = open.NameLength;
        if (size_t(FEnd - S) < n || std::memcmp(S, FNodes[size_t(open.At)].Name, n) != 0 || !is(S[n], NameEnd))
            fail("an end tag does not match its start tag", S);
        S = skipSpace(S + n);
        if (*S != '>')
            fail("an end tag is malformed", S);
        close(open.At);
        FOpen.pop_back();
        return S + 1;
    }

    // A document type's declaration from S, after "<!DOCTYPE", passed over: its quoted texts, its
    // internal subset's declarations, comments and processing instructions, to its '>'.
    char *doctype(char *S)
    {
        int depth = 0;
        while (*S) {
            if (S[0] == '<' && S[1] == '!' && S[2] == '[') {
                // a conditional section, to its "]]>", which may hold others
                int sections = 0;
                for (S += 3;; ) {
                    if (!*S)
                        fail("a document type is not closed", S);
                    if (S[0] == '<' && S[1] == '!' && S[2] == '[') {
                        S += 3;
                        ++sections;
                    } else if (S[0] == ']' && S[1] == ']' && S[2] == '>') {
                        S += 3;
                        if (sections-- == 0)
                            break;
                    } else {
                        ++S;
                    }
                }
            } else if (S[0] == '<' && S[1] == '!' && S[2] == '-' && S[3] == '-') {
                const char *end = std::strstr(S + 4, "-->");
                if (!end)
                    fail("a document type is not closed", S);
                S = const_cast<char *>(end) + 3;
            } else if (S[0] == '<' && S[1] == '!' && S[2] != '-') {
                S += 2;
                ++depth;
            } else if (S[0] == '<' && S[1] == '?') {
                const char *end = std::strstr(S + 2, "?>");
                if (!end)
                    fail("a document type is not closed", S);
                S = const_cast<char *>(end) + 2;
            } else if (*S == '"' || *S == '\'') {
                const char *end = std::strchr(S + 1, *S);
                if (!end)
                    fail("a document type is not closed", S);
                S = const_cast<char *>(end) + 1;
            } else if (*S == '<') {
                fail("a document type is malformed", S);
            } else if (*S == '>') {
                if (depth-- == 0)
                    return S + 1;
                ++S;
            } else {
                ++S;
            }
        }
        fail("a document type is not closed", S);
    }

    char *FText, *FEnd;
    std::vector<TXMLNodeData> &FNodes;
    std::vector<TXMLAttributeData> &FAttributes;
    struct TOpen {
        int32_t At, Last;   // the element's place, and its last child's (-1: none yet)
        size_t NameLength;
    };
    std::vector<TOpen> FOpen;   // the elements open, the innermost last
    bool FRoot = false;                  // the root element was met
    bool FStray = false;                 // text or a document type beside it
};

// The node's name compared with Name: one letter first, in which most names differ. A text has none.
bool nameIs(const TXMLNodeData *N, const char *Name) { return !N->IsText && N->Name[0] == Name[0] && std::strcmp(N->Name, Name) == 0; }

// The value of the element N's attribute Name, in the tree's text; null when it has none.
const char *attribute(const TXMLNodeData *N, const char *Name)
{
    for (const TXMLAttributeData *a = N->Attributes, *end = a + N->AttributeCount; a < end; ++a)
        if (a->Name[0] == Name[0] && std::strcmp(a->Name, Name) == 0)
            return a->Value;
    return nullptr;
}

// Counts the trees made: once another is made, a place where one tree's text was may hold the new
// one's.
std::atomic<uint64_t> madeTrees{0};

// The tree's names and values as strings. A walk asks for the same short values again and again (a
// node's kind, the names a unit's statements repeat): the last ones made are kept, each in the slot
// its bytes fall in, and handed out shared rather than made and freed once more. Only plain ASCII
// is kept, whose string is its bytes. What a place in the tree's text gave is known by the place as
// well until another tree is made: a walk asks the same node again and again.
QString treeText(const char *Text)
{
    constexpr size_t MaxKept = 40, Slots = 512;
    struct TSlot {
        size_t Size = 0;
        char Bytes[MaxKept] = {};
        QString Value;
    };
    struct TPlace {
        const char *At = nullptr;
        uint64_t Trees = 0;
        QString Value;
    };
    thread_local std::array<TSlot, Slots> kept;
    thread_local std::array<TPlace, Slots> places;
    const uint64_t trees = madeTrees.load(std::memory_order_relaxed);
    TPlace &place = places[(reinterpret_cast<uintptr_t>(Text) >> 2) % Slots];
    if (place.At == Text && place.Trees == trees)
        return place.Value;
    const size_t n = std::strlen(Text);
    if (n == 0 || n > MaxKept)
        return QString::fromUtf8(Text);
    // read a word at a time: whether a byte is beyond ASCII, and the slot
    uint64_t high = 0, hash = n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, Text + i, 8);
        high |= w;
        hash = (hash ^ w) * 0x9E3779B97F4A7C15ull;
    }
    uint64_t last = 0;
    for (; i < n; ++i)
        last = last << 8 | static_cast<unsigned char>(Text[i]);
    high |= last;
    hash = (hash ^ last) * 0x9E3779B97F4A7C15ull;
    if (high & 0x8080808080808080ull)
        return QString::fromUtf8(Text);
    TSlot &slot = kept[(hash >> 32) % Slots];
    if (slot.Size != n || std::memcmp(slot.Bytes, Text, n) != 0) {
        slot.Value = QString::fromLatin1(Text, qsizetype(n));
        std::memcpy(slot.Bytes, Text, n);
        slot.Size = n;
    }
    place = {Text, trees, slot.Value};
    return slot.Value;
}

}  // namespace

// What a walk read of the tree: a byte of flags for each node, by its place among the tree's nodes,
// so that a read costs no search (a text's stay unset: a text is read with its element).
struct TXMLReads {
    // Found: found by its name, which reads its parent too (looked for when the parent is asked about)
    enum : unsigned char { Read = 1, Whole = 2, Found = 4 };
    int Paused = 0;
    const TXMLNodeData *Base = nullptr;
    std::vector<unsigned char> Flags;

    unsigned char &Of(const TXMLNodeData *N) { return Flags[size_t(N - Base)]; }
    // the flags of the element N, with Read when a child of it was found by its name
    unsigned char OfElement(const TXMLNodeData *N)
    {
        unsigned char f = Of(N);
        if (!(f & Read))
            for (const TXMLNodeData *c = N->FirstChild(); c; c = c->Next())
                if (!c->IsText && (Of(c) & Found)) {
                    f |= Read;
                    break;
                }
        return f;
    }
};

namespace {

// N read as How, when the walk's reads are recorded
inline void mark(TXMLReads *Reads, const TXMLNodeData *N, unsigned char How)
{
    if (Reads && !Reads->Paused && N && !N->IsText)
        Reads->Of(N) |= How;
}

}  // namespace

void IXMLNode::Mark(unsigned char How) const { mark(FReads, FNode, How); }

bool IXMLNode::WasRead() const { return FReads && FNode && !FNode->IsText && (FReads->OfElement(FNode) & TXMLReads::Read); }

bool IXMLNode::WasReadWhole() const { return FReads && FNode && !FNode->IsText && (FReads->Of(FNode) & TXMLReads::Whole); }

QList<IXMLNode> IXMLNode::Unread() const
{
    QList<IXMLNode> unread;
    if (!FReads || !FNode)
        return unread;
    // along the subtree's nodes, past the subtrees of the unread and of those read whole
    for (const TXMLNodeData *n = FNode + 1, *end = FNode->End(); n < end;) {
        if (!n->IsText) {
            const unsigned char f = FReads->OfElement(n);
            if (!(f & TXMLReads::Read) || (f & TXMLReads::Whole)) {
                if (!(f & TXMLReads::Read))
                    unread << IXMLNode(n, FReads);
                n = n->End();
                continue;
            }
        }
        ++n;
    }
    return unread;
}

QList<IXMLNode> IXMLNode::Elements(std::initializer_list<const char *> Names, std::initializer_list<const char *> Skip) const
{
    QList<IXMLNode> found;
    if (!FNode)
        return found;
    const auto among = [](const TXMLNodeData *N, std::initializer_list<const char *> List) {
        for (const char *name : List)
            if (nameIs(N, name))
                return true;
        return false;
    };
    // along the subtree's nodes, past the subtrees of those found and of those skipped
    for (const TXMLNodeData *n = FNode, *end = FNode->End(); n < end;) {
        if (!n->IsText) {
            const bool named = among(n, Names);
            if (named) {
                if (found.isEmpty())
                    found.reserve(16);   // a statement's names, as a walk asks for them: in one room
                found << IXMLNode(n, FReads);
            }
            if (named || (n != FNode && among(n, Skip))) {
                n = n->End();
                continue;
            }
        }
        ++n;
    }
    return found;
}

void IXMLNode::MarkReadWhole() const { Mark(TXMLReads::Read | TXMLReads::Whole); }

bool IXMLNode::IsText() const { return FNode && FNode->IsText; }

QString IXMLNode::NodeName() const
{
    if (!FNode)
        return {};
    return FNode->IsText ? QStringLiteral("#text") : treeText(FNode->Name);
}

const char *IXMLNode::ElementName() const { return FNode && !FNode->IsText ? FNode->Name : nullptr; }

QString IXMLNode::Text() const
{
    if (!FNode)
        return {};
    mark(FReads, FNode, TXMLReads::Read | TXMLReads::Whole);
    // the common case, a leaf element, without building a buffer
    const TXMLNodeData *first = FNode->FirstChild();
    if (FNode->IsText)
        return treeText(FNode->Value);
    if (first && first->IsText && !first->ToNext)
        return treeText(first->Value);
    // the texts of the subtree, in document order as its nodes are
    QByteArray out;
    for (const TXMLNodeData *n = FNode, *end = FNode->End(); n < end; ++n)
        if (n->IsText)
            out += n->Value;
    return QString::fromUtf8(out);
}

QString IXMLNode::Attribute(const QString &Name) const { return Attribute(Name.toUtf8().constData()); }

QString IXMLNode::Attribute(const char *Name) const
{
    if (!FNode)
        return {};
    mark(FReads, FNode, TXMLReads::Read);
    const char *value = attribute(FNode, Name);
    return value ? treeText(value) : QString();
}

bool IXMLNode::AttributeIs(const char *Name, const char *Value) const
{
    if (!FNode)
        return !*Value;
    mark(FReads, FNode, TXMLReads::Read);
    const char *value = attribute(FNode, Name);
    return std::strcmp(value ? value : "", Value) == 0;
}

bool IXMLNode::NameIs(const char *Name) const
{
    if (!FNode || !nameIs(FNode, Name))
        return false;
    mark(FReads, FNode, TXMLReads::Read);
    return true;
}

bool IXMLNode::HasAttribute(const QString &Name) const
{
    if (!FNode)
        return false;
    mark(FReads, FNode, TXMLReads::Read);
    return attribute(FNode, Name.toUtf8().constData());
}

IXMLNode IXMLNode::NextSibling() const { return FNode ? IXMLNode(FNode->Next(), FReads) : IXMLNode(); }

IXMLNode IXMLNode::ParentNode() const { return FNode ? IXMLNode(FNode->Parent(), FReads) : IXMLNode(); }

IXMLNodeList IXMLNode::ChildNodes() const { return IXMLNodeList(FNode, FReads); }

int IXMLNodeList::Count() const
{
    int n = 0;
    if (FParent)
        for (const TXMLNodeData *c = FParent->FirstChild(); c; c = c->Next())
            ++n;
    return n;
}

IXMLNode IXMLNodeList::Nodes(int Index) const
{
    if (!FParent || Index < 0)
        return {};
    const TXMLNodeData *c = FParent->FirstChild();
    for (int i = 0; i < Index && c; ++i)
        c = c->Next();
    return IXMLNode(c, FReads);
}

IXMLNode IXMLNodeList::FindNode(const QString &Name) const
{
    return FindNode(Name.toUtf8().constData());
}

IXMLNode IXMLNodeList::FindNode(const char *Name) const
{
    if (!FParent)
        return {};
    const TXMLNodeData *c = FParent->FirstChild();
    while (c && !nameIs(c, Name))
        c = c->Next();
    mark(FReads, c, TXMLReads::Read | TXMLReads::Found);
    return IXMLNode(c, FReads);
}

TXMLDocument::TXMLDocument() = default;

TXMLTree::TXMLTree()
{
    if (!spareGone) {
        // the room of an earlier tree's arrays, not what it held
        Nodes.swap(spare.Nodes);
        Nodes.clear();
        Attributes.swap(spare.Attributes);
        Attributes.clear();
    }
}

TXMLTree::~TXMLTree()
{
    if (!spareGone) {
        keep(Nodes, spare.Nodes);
        keep(Attributes, spare.Attributes);
    }
}

TXMLDocument::~TXMLDocument() = default;

void TXMLDocument::TXMLText::Changed()
{
    TStringList::Changed();
    if (FDoc->FFilling)
        return;
    FDoc->FWhole = false;
    FDoc->FWholeText.clear();
    FDoc->FWholeUtf8.clear();
    FDoc->SetActive(false);
}

TStringList *TXMLDocument::XML()
{
    if (FWhole) {
        // the same text as lines: the parsed document stays
        FFilling = true;
        FXML.SetText(FWholeText);
        FFilling = false;
        FWhole = false;
        FWholeText.clear();
        FWholeUtf8.clear();
    }
    return &FXML;
}

void TXMLDocument::SetXMLText(const QString &Text, const QByteArray &Utf8)
{
    FFilling = true;
    FXML.Clear();   // never lines of an earlier text through a list pointer kept from XML()
    FFilling = false;
    FWholeText = Text;
    FWholeUtf8 = Utf8;
    FWhole = true;
    SetActive(false);
}

void TXMLDocument::SetActive(bool Value)
{
    if (!Value) {
        FReads.reset();
        FTree.reset();
        FActive = false;
        return;
    }
    if (FActive)
        return;
    auto tree = std::make_unique<TXMLTree>();
    // The tree is made in a copy of the text's UTF-8, which stays with it: the text given (or the
    // bytes given with it, which stay for a parse again) is not written into. A node takes some 30
    // bytes of the parser program's text: room for one in every 16 is made at once.
    const QByteArray utf8 = !FWhole ? FXML.Text().toUtf8() : FWholeUtf8.isNull() ? FWholeText.toUtf8() : FWholeUtf8;
    const auto size = size_t(utf8.size());
    tree->Text = std::make_unique_for_overwrite<char[]>(size + 1 + ScanPadding);
    std::memcpy(tree->Text.get(), utf8.constData(), size);
    std::memset(tree->Text.get() + size, 0, 1 + ScanPadding);
    tree->Nodes.reserve(size / 16 + 1);
    TParser(tree->Text.get(), size, *tree).Parse();
    FReads.reset();
    FTree = std::move(tree);
    madeTrees.fetch_add(1, std::memory_order_relaxed);
    FActive = true;
    ++FParses;
}

IXMLNode TXMLDocument::DocumentElement() const
{
    return FTree && !FTree->Nodes.empty() ? IXMLNode(FTree->Nodes.data(), FReads.get()) : IXMLNode();
}

void TXMLDocument::RecordReads()
{
    if (!FTree)
        return;
    FReads = std::make_unique<TXMLReads>();
    FReads->Base = FTree->Nodes.data();
    FReads->Flags.assign(FTree->Nodes.size(), 0);
}

TXMLReadsPaused::TXMLReadsPaused(TXMLDocument &Doc) : FReads(Doc.FReads.get())
{
    if (FReads)
        ++FReads->Paused;
}

TXMLReadsPaused::~TXMLReadsPaused()
{
    if (FReads)
        --FReads->Paused;
}
