#include "platform/xml/XMLDoc.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

pugi::xml_node node(pugi::xml_node_struct *N) { return pugi::xml_node(N); }

bool isText(const pugi::xml_node &N) { return N.type() == pugi::node_pcdata || N.type() == pugi::node_cdata; }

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

}  // namespace

QString IXMLNode::NodeName() const
{
    if (!FNode)
        return {};
    const pugi::xml_node n = node(FNode);
    if (isText(n))
        return QStringLiteral("#text");
    return QString::fromUtf8(n.name());
}

QString IXMLNode::Text() const
{
    if (!FNode)
        return {};
    const pugi::xml_node n = node(FNode);
    // the common case, a leaf element, without building a buffer
    const pugi::xml_node first = n.first_child();
    if (isText(n))
        return QString::fromUtf8(n.value());
    if (first && isText(first) && !first.next_sibling())
        return QString::fromUtf8(first.value());
    QByteArray out;
    appendText(n, out);
    return QString::fromUtf8(out);
}

QString IXMLNode::Attribute(const QString &Name) const
{
    if (!FNode)
        return {};
    const pugi::xml_attribute a = node(FNode).attribute(Name.toUtf8().constData());
    return a ? QString::fromUtf8(a.value()) : QString();
}

QString IXMLNode::Attribute(const char *Name) const
{
    if (!FNode)
        return {};
    const pugi::xml_attribute a = node(FNode).attribute(Name);
    return a ? QString::fromUtf8(a.value()) : QString();
}

bool IXMLNode::NameIs(const char *Name) const
{
    if (!FNode)
        return false;
    const pugi::xml_node n = node(FNode);
    return n.type() == pugi::node_element && std::strcmp(n.name(), Name) == 0;
}

bool IXMLNode::HasAttribute(const QString &Name) const
{
    return FNode && node(FNode).attribute(Name.toUtf8().constData());
}

IXMLNode IXMLNode::NextSibling() const
{
    return FNode ? IXMLNode(node(FNode).next_sibling().internal_object()) : IXMLNode();
}

IXMLNode IXMLNode::ParentNode() const
{
    if (!FNode)
        return {};
    const pugi::xml_node p = node(FNode).parent();
    return p.type() == pugi::node_element ? IXMLNode(p.internal_object()) : IXMLNode();
}

IXMLNodeList IXMLNode::ChildNodes() const { return IXMLNodeList(FNode); }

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
    for (int i = 0; c && i < Index; ++i)
        c = c.next_sibling();
    return IXMLNode(c.internal_object());
}

IXMLNode IXMLNodeList::FindNode(const QString &Name) const
{
    if (!FParent)
        return {};
    return IXMLNode(node(FParent).child(Name.toUtf8().constData()).internal_object());
}

IXMLNode IXMLNodeList::FindNode(const char *Name) const
{
    if (!FParent)
        return {};
    return IXMLNode(node(FParent).child(Name).internal_object());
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
        FDoc.reset();
        FActive = false;
        return;
    }
    if (FActive)
        return;
    auto doc = std::make_unique<pugi::xml_document>();
    const QByteArray text = (FWhole ? FWholeText : FXML.Text()).toUtf8();
    // The defaults drop comments, processing instructions and white-space text, which the walks
    // over this document would otherwise meet as siblings.
    const pugi::xml_parse_result r = doc->load_buffer(text.constData(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8);
    // a text without any element (an empty answer) is a document without a root
    if (!r && !(r.status == pugi::status_no_document_element && holdsNoMarkup(text)))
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
    FDoc = std::move(doc);
    FActive = true;
    ++FParses;
}

IXMLNode TXMLDocument::DocumentElement() const
{
    return FDoc ? IXMLNode(FDoc->document_element().internal_object()) : IXMLNode();
}
