#include "platform/xml/XMLDoc.h"

#include <pugixml.hpp>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// Every node of the tree as a walk reads it, laid out once after the parse in document order: a
// walk asks every node it passes for its name, its first child, its next sibling and its parent,
// which the library would each answer in a call of its own; here they are read where they stand.
// The nodes of a subtree are the node itself and those before its end, so that a look over a
// subtree is a look along them. The others are known by how far they stand from it (0: none), which
// holds while the list grows.
struct TXMLNodeData {
    const char *Name;    // an element's (in the document's text); "" for a text
    const char *Value;   // a text's
    pugi::xml_node_struct *Node;
    bool IsText;
    std::ptrdiff_t ToParent = 0, ToFirstChild = 0, ToNext = 0, ToEnd = 1;
    const TXMLNodeData *Parent() const { return ToParent ? this + ToParent : nullptr; }
    const TXMLNodeData *FirstChild() const { return ToFirstChild ? this + ToFirstChild : nullptr; }
    const TXMLNodeData *Next() const { return ToNext ? this + ToNext : nullptr; }
    const TXMLNodeData *End() const { return this + ToEnd; }
};

// The parsed tree and its nodes; the nodes stand in the tree's own bytes.
struct TXMLTree {
    TXMLTree();
    ~TXMLTree();
    pugi::xml_document Doc;
    std::vector<TXMLNodeData> Nodes;
};

namespace {

// A library handle of a node, and its node, made without a call into the library for each: a handle
// is its node's pointer and nothing else.
static_assert(sizeof(pugi::xml_node) == sizeof(pugi::xml_node_struct *) && std::is_trivially_copyable_v<pugi::xml_node>);
pugi::xml_node node(pugi::xml_node_struct *N) { return std::bit_cast<pugi::xml_node>(N); }
pugi::xml_node_struct *object(const pugi::xml_node &N) { return std::bit_cast<pugi::xml_node_struct *>(N); }

// The node array of the last tree given up on this thread, for the next one made. Trees are made
// one after another (a converter walks a tree for every unit of a batch), and the array, a few
// times the text's size, is among the largest blocks a tree takes: given back at every tree's end,
// the allocator returned its pages to the system, and every next tree had them faulted in afresh,
// which costs more than laying the nodes out. Only an array of an ordinary document is kept, not
// that of a document of many megabytes read once.
constexpr size_t KeptNodesBytes = size_t(4) << 20;
thread_local bool spareGone = false;   // trivial, and so still readable once the spare is gone
struct TSpareNodes {
    std::vector<TXMLNodeData> Nodes;
    ~TSpareNodes() { spareGone = true; }
};
thread_local TSpareNodes spare;

bool isText(const pugi::xml_node &N)
{
    const pugi::xml_node_type type = N.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

// The nodes of the tree under Root, Root first, in document order: walked without recursion, a
// document being as deep as a chain of one operator in the parser's answer is long. A node takes
// some 30 bytes of the parser program's text: room for one in every 16 is made at once.
void layOut(const pugi::xml_node &Root, size_t TextSize, std::vector<TXMLNodeData> &Nodes)
{
    Nodes.reserve(TextSize / 16 + 1);
    std::ptrdiff_t parent = -1, previous = -1;   // of the node in hand: its parent's place, its previous sibling's
    for (pugi::xml_node n = Root; object(n);) {
        const auto at = std::ptrdiff_t(Nodes.size());
        const bool text = isText(n);
        Nodes.push_back({text ? "" : n.name(), text ? n.value() : nullptr, object(n), text});
        if (parent >= 0)
            Nodes[size_t(at)].ToParent = parent - at;
        if (previous >= 0)
            Nodes[size_t(previous)].ToNext = at - previous;
        else if (parent >= 0)
            Nodes[size_t(parent)].ToFirstChild = at - parent;
        if (const pugi::xml_node first = text ? node(nullptr) : n.first_child(); object(first)) {
            parent = at;
            previous = -1;
            n = first;
            continue;
        }
        // the next node after n's subtree: its next sibling, or its nearest ancestor's
        n = node(nullptr);
        for (std::ptrdiff_t done = at;; done += Nodes[size_t(done)].ToParent) {
            TXMLNodeData &d = Nodes[size_t(done)];
            d.ToEnd = std::ptrdiff_t(Nodes.size()) - done;
            if (done == 0)
                break;   // Root's siblings are none of its
            if (const pugi::xml_node next = node(d.Node).next_sibling(); object(next)) {
                n = next;
                previous = done;
                parent = done + d.ToParent;
                break;
            }
        }
    }
}

// The node's name compared with Name: one letter first, in which most names differ. A text has none.
bool nameIs(const TXMLNodeData *N, const char *Name) { return !N->IsText && N->Name[0] == Name[0] && std::strcmp(N->Name, Name) == 0; }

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
    const pugi::xml_attribute a = node(FNode->Node).attribute(Name);
    return a ? treeText(a.value()) : QString();
}

bool IXMLNode::AttributeIs(const char *Name, const char *Value) const
{
    if (!FNode)
        return !*Value;
    mark(FReads, FNode, TXMLReads::Read);
    const pugi::xml_attribute a = node(FNode->Node).attribute(Name);
    return std::strcmp(a ? a.value() : "", Value) == 0;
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
    return node(FNode->Node).attribute(Name.toUtf8().constData());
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
        Nodes.swap(spare.Nodes);
        Nodes.clear();   // the nodes of the tree it was laid out for
    }
}

TXMLTree::~TXMLTree()
{
    if (!spareGone && Nodes.capacity() > spare.Nodes.capacity() && Nodes.capacity() * sizeof(TXMLNodeData) <= KeptNodesBytes)
        Nodes.swap(spare.Nodes);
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
        FDocText.clear();
        FActive = false;
        return;
    }
    if (FActive)
        return;
    auto tree = std::make_unique<TXMLTree>();
    pugi::xml_document *doc = &tree->Doc;
    // The tree is made in the text's own bytes, which stay with it, rather than in a copy the library
    // would make (bytes given with the text are copied here, and stay for a parse again).
    QByteArray text = !FWhole ? FXML.Text().toUtf8() : FWholeUtf8.isNull() ? FWholeText.toUtf8() : FWholeUtf8;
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
    if (const pugi::xml_node root = doc->document_element())
        layOut(root, size_t(text.size()), tree->Nodes);
    FReads.reset();
    FTree = std::move(tree);
    FDocText = std::move(text);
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
