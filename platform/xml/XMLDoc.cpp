#include "platform/xml/XMLDoc.h"

#include <QHash>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// A handle and its node, made without a call into the library for each: a walk makes them for
// every node it passes. A handle is its node's pointer and nothing else.
static_assert(sizeof(pugi::xml_node) == sizeof(pugi::xml_node_struct *) && std::is_trivially_copyable_v<pugi::xml_node>);
pugi::xml_node node(pugi::xml_node_struct *N) { return std::bit_cast<pugi::xml_node>(N); }
pugi::xml_node_struct *object(const pugi::xml_node &N) { return std::bit_cast<pugi::xml_node_struct *>(N); }

bool isText(const pugi::xml_node &N)
{
    const pugi::xml_node_type type = N.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

// In document order, walking the tree without recursion: a document may be as deep as a chain of
// one operator in the parser's answer is long.
void appendText(const pugi::xml_node &N, QByteArray &Out)
{
    pugi::xml_node n = N;
    while (n) {
        if (isText(n))
            Out += n.value();
        else if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        // the next node after n's subtree, within N's
        while (n != N && !n.next_sibling())
            n = n.parent();
        if (n == N)
            break;
        n = n.next_sibling();
    }
}

// Only white space, declarations and comments: a text that holds no document at all.
bool holdsNoMarkup(const QByteArray &Text)
{
    qsizetype i = 0;
    while (i < Text.size()) {
        if (QChar::isSpace(uchar(Text[i]))) {
            ++i;
        } else if (Text.mid(i, 2) == "<?") {
            const qsizetype e = Text.indexOf("?>", i);
            if (e < 0)
                return false;
            i = e + 2;
        } else if (Text.mid(i, 4) == "<!--") {
            const qsizetype e = Text.indexOf("-->", i);
            if (e < 0)
                return false;
            i = e + 3;
        } else {
            return false;
        }
    }
    return true;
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

// What a walk read of the tree: a byte of flags for each element, found by where its name stands in
// the document's text (the tree is made in those bytes), so that a read costs no search. Two names
// stand three bytes apart at least ("<a><b"): a byte for every three of the text is enough. A name
// outside the text (none, as the tree is made) has its flags in a table of its own.
struct TXMLReads {
    // Found: found by its name, which reads its parent too (looked for when the parent is asked about)
    enum : unsigned char { Read = 1, Whole = 2, Found = 4 };
    int Paused = 0;
    const char *Base = nullptr;
    size_t Size = 0;
    std::vector<unsigned char> Flags;
    QHash<const void *, unsigned char> Others;

    // Name an element's (never empty, unlike a text's)
    unsigned char *InText(const char *Name)
    {
        const uintptr_t at = reinterpret_cast<uintptr_t>(Name) - reinterpret_cast<uintptr_t>(Base);
        return at < Size ? &Flags[size_t(at) / 3] : nullptr;
    }
    // S is N's node; Name its name when the caller has it
    void Mark(pugi::xml_node_struct *S, const pugi::xml_node &N, unsigned char How, const char *Name = nullptr)
    {
        const char *name = Name ? Name : N.name();
        if (!*name)
            return;   // a text
        unsigned char *flags = InText(name);
        unsigned char &f = flags ? *flags : Others[S];
        f |= How;
    }
    unsigned char Of(const pugi::xml_node &N, const char *Name)
    {
        const unsigned char *flags = InText(Name);
        return flags ? *flags : Others.value(object(N));
    }
    // the flags of N, whose name is Name, with Read when a child of it was found by its name
    unsigned char OfElement(const pugi::xml_node &N, const char *Name)
    {
        unsigned char f = Of(N, Name);
        if (!(f & Read))
            for (pugi::xml_node c = N.first_child(); c; c = c.next_sibling())
                if (const char *name = c.name(); *name && (Of(c, name) & Found)) {
                    f |= Read;
                    break;
                }
        return f;
    }
};

namespace {

// S, N's node, read as How, when the walk's reads are recorded
inline void mark(TXMLReads *Reads, pugi::xml_node_struct *S, const pugi::xml_node &N, unsigned char How, const char *Name = nullptr)
{
    if (Reads && !Reads->Paused && S)
        Reads->Mark(S, N, How, Name);
}

}  // namespace

void IXMLNode::Mark(unsigned char How) const
{
    if (FReads && FNode)
        mark(FReads, FNode, node(FNode), How);
}

bool IXMLNode::WasRead() const { return FReads && FNode && (FReads->OfElement(node(FNode), node(FNode).name()) & TXMLReads::Read); }

bool IXMLNode::WasReadWhole() const { return FReads && FNode && (FReads->Of(node(FNode), node(FNode).name()) & TXMLReads::Whole); }

QList<IXMLNode> IXMLNode::Unread() const
{
    QList<IXMLNode> unread;
    if (!FReads || !FNode)
        return unread;
    // in document order without recursion, each node's name, first child and next sibling asked
    // for once: the walk looks at every element of its statements
    pugi::xml_node n = node(FNode).first_child();
    while (object(n)) {
        if (const char *name = n.name(); *name) {   // an element
            const unsigned char f = FReads->OfElement(n, name);
            if (!(f & TXMLReads::Read)) {
                unread << IXMLNode(object(n), FReads);
            } else if (!(f & TXMLReads::Whole)) {
                if (const pugi::xml_node first = n.first_child(); object(first)) {
                    n = first;
                    continue;
                }
            }
        }
        for (pugi::xml_node next = n.next_sibling();; next = n.next_sibling()) {
            if (object(next)) {
                n = next;
                break;
            }
            n = n.parent();
            if (object(n) == FNode) {
                n = node(nullptr);
                break;
            }
        }
    }
    return unread;
}

QList<IXMLNode> IXMLNode::Elements(std::initializer_list<std::string_view> Names, std::initializer_list<std::string_view> Skip) const
{
    QList<IXMLNode> found;
    const auto among = [](std::string_view Name, std::initializer_list<std::string_view> List) {
        return std::find(List.begin(), List.end(), Name) != List.end();
    };
    // in document order without recursion, as Unread walks
    pugi::xml_node n = node(FNode);
    while (object(n)) {
        bool into = false;
        if (const std::string_view name = n.name(); !name.empty()) {   // an element
            if (among(name, Names))
                found << IXMLNode(object(n), FReads);
            else
                into = object(n) == FNode || !among(name, Skip);
        }
        if (const pugi::xml_node first = into ? n.first_child() : node(nullptr); object(first)) {
            n = first;
            continue;
        }
        // the next node after n's subtree, within this one's
        for (;;) {
            if (object(n) == FNode) {
                n = node(nullptr);
                break;
            }
            if (const pugi::xml_node next = n.next_sibling(); object(next)) {
                n = next;
                break;
            }
            n = n.parent();
        }
    }
    return found;
}

void IXMLNode::MarkReadWhole() const { Mark(TXMLReads::Read | TXMLReads::Whole); }

bool IXMLNode::IsText() const { return FNode && isText(node(FNode)); }

QString IXMLNode::NodeName() const
{
    if (!FNode)
        return {};
    const pugi::xml_node n = node(FNode);
    if (isText(n))
        return QStringLiteral("#text");
    return treeText(n.name());
}

const char *IXMLNode::ElementName() const
{
    if (!FNode)
        return nullptr;
    // of the nodes a document keeps, only elements have names
    const char *name = node(FNode).name();
    return *name ? name : nullptr;
}

QString IXMLNode::Text() const
{
    if (!FNode)
        return {};
    const pugi::xml_node n = node(FNode);
    mark(FReads, FNode, n, TXMLReads::Read | TXMLReads::Whole);
    // the common case, a leaf element, without building a buffer
    const pugi::xml_node first = n.first_child();
    if (isText(n))
        return treeText(n.value());
    if (object(first) && isText(first) && !object(first.next_sibling()))
        return treeText(first.value());
    QByteArray out;
    appendText(n, out);
    return QString::fromUtf8(out);
}

QString IXMLNode::Attribute(const QString &Name) const
{
    if (!FNode)
        return {};
    const pugi::xml_node n = node(FNode);
    mark(FReads, FNode, n, TXMLReads::Read);
    const pugi::xml_attribute a = n.attribute(Name.toUtf8().constData());
    return a ? treeText(a.value()) : QString();
}

QString IXMLNode::Attribute(const char *Name) const
{
    if (!FNode)
        return {};
    const pugi::xml_node n = node(FNode);
    mark(FReads, FNode, n, TXMLReads::Read);
    const pugi::xml_attribute a = n.attribute(Name);
    return a ? treeText(a.value()) : QString();
}

bool IXMLNode::NameIs(const char *Name) const
{
    if (!FNode)
        return false;
    const pugi::xml_node n = node(FNode);
    const char *name = n.name();
    if (!*name || std::strcmp(name, Name) != 0)   // a text has no name
        return false;
    mark(FReads, FNode, n, TXMLReads::Read, name);
    return true;
}

bool IXMLNode::HasAttribute(const QString &Name) const
{
    if (!FNode)
        return false;
    const pugi::xml_node n = node(FNode);
    mark(FReads, FNode, n, TXMLReads::Read);
    return n.attribute(Name.toUtf8().constData());
}

IXMLNode IXMLNode::NextSibling() const
{
    return FNode ? IXMLNode(object(node(FNode).next_sibling()), FReads) : IXMLNode();
}

IXMLNode IXMLNode::ParentNode() const
{
    if (!FNode)
        return {};
    const pugi::xml_node p = node(FNode).parent();
    return p.type() == pugi::node_element ? IXMLNode(object(p), FReads) : IXMLNode();
}

IXMLNodeList IXMLNode::ChildNodes() const { return IXMLNodeList(FNode, FReads); }

int IXMLNodeList::Count() const
{
    int n = 0;
    if (FParent)
        for (pugi::xml_node c = node(FParent).first_child(); c; c = c.next_sibling())
            ++n;
    return n;
}

IXMLNode IXMLNodeList::Nodes(int Index) const
{
    if (!FParent || Index < 0)
        return {};
    pugi::xml_node c = node(FParent).first_child();
    for (int i = 0; i < Index && c; ++i)
        c = c.next_sibling();
    return IXMLNode(object(c), FReads);
}

IXMLNode IXMLNodeList::FindNode(const QString &Name) const
{
    return FindNode(Name.toUtf8().constData());
}

IXMLNode IXMLNodeList::FindNode(const char *Name) const
{
    if (!FParent)
        return {};
    const pugi::xml_node c = node(FParent).child(Name);
    const IXMLNode found(object(c), FReads);
    mark(FReads, found.FNode, c, TXMLReads::Read | TXMLReads::Found);
    return found;
}

TXMLDocument::TXMLDocument() = default;

TXMLDocument::~TXMLDocument() = default;

void TXMLDocument::TXMLText::Changed()
{
    TStringList::Changed();
    if (FDoc->FFilling)
        return;
    FDoc->FWhole = false;
    FDoc->FWholeText.clear();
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
    }
    return &FXML;
}

void TXMLDocument::SetXMLText(const QString &Text)
{
    FFilling = true;
    FXML.Clear();   // never lines of an earlier text through a list pointer kept from XML()
    FFilling = false;
    FWholeText = Text;
    FWhole = true;
    SetActive(false);
}

void TXMLDocument::SetActive(bool Value)
{
    if (!Value) {
        FReads.reset();
        FDoc.reset();
        FDocText.clear();
        FActive = false;
        return;
    }
    if (FActive)
        return;
    auto doc = std::make_unique<pugi::xml_document>();
    // The tree is made in the text's own bytes, which stay with it, rather than in a copy.
    QByteArray text = (FWhole ? FWholeText : FXML.Text()).toUtf8();
    // The defaults drop comments, processing instructions and white-space text, which the walks
    // over this document would otherwise meet as siblings.
    const pugi::xml_parse_result r = doc->load_buffer_inplace(text.data(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8);
    // a text without any element (an empty answer) is a document without a root (the parse has
    // written into the bytes: the text is looked at as it was)
    if (!r && !(r.status == pugi::status_no_document_element && holdsNoMarkup((FWhole ? FWholeText : FXML.Text()).toUtf8())))
        throw EXMLDocError(QStringLiteral("The XML text is not well formed: %1 at offset %2")
                               .arg(QString::fromUtf8(r.description()))
                               .arg(qint64(r.offset)));
    // pugixml reads fragments too; a document holds one element and no text beside it
    int elements = 0;
    for (pugi::xml_node c = doc->first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            ++elements;
        else if (isText(c))
            elements = 2;
    }
    if (elements > 1)
        throw EXMLDocError(QStringLiteral("The XML text is not well formed: more than one root element or text outside it"));
    FReads.reset();
    FDoc = std::move(doc);
    FDocText = std::move(text);
    madeTrees.fetch_add(1, std::memory_order_relaxed);
    FActive = true;
    ++FParses;
}

IXMLNode TXMLDocument::DocumentElement() const
{
    return FDoc ? IXMLNode(FDoc->document_element().internal_object(), FReads.get()) : IXMLNode();
}

void TXMLDocument::RecordReads()
{
    if (!FDoc)
        return;
    FReads = std::make_unique<TXMLReads>();
    FReads->Base = FDocText.constData();
    FReads->Size = size_t(FDocText.size());
    FReads->Flags.assign(FReads->Size / 3 + 1, 0);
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
