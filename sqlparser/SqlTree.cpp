#include "sqlparser/SqlTree.h"

#include "sqlparser/SqlLexer.h"

#include <algorithm>

#include <cstring>

void TXNode::SetAttr(const char *Attr, const QString &Value)
{
    for (auto &a : Attrs)
        if (std::strcmp(a.first, Attr) == 0) {
            a.second = Value;
            return;
        }
    Attrs.append({Attr, Value});
}

QString TXNode::Attr(const char *Attr) const
{
    for (const auto &a : Attrs)
        if (std::strcmp(a.first, Attr) == 0)
            return a.second;
    return {};
}

TXNode *TXNode::Child(const char *ChildName) const
{
    for (TXNode *k : Kids)
        if (std::strcmp(k->Name, ChildName) == 0)
            return k;
    return nullptr;
}

namespace {

// Escapes for text and attribute values. Carriage returns and, in attributes, line breaks and tabs
// go as character references, which a reader's line-end normalisation leaves alone: a text literal
// comes back exactly as written.
//
// A character no XML document can hold never reaches here from a literal or a name (the parser
// writes those without one); any other text that held one gets U+FFFD in its place, never the
// character itself.
void escape(const QString &S, bool InAttribute, QByteArray &Out)
{
    QByteArray u;
    if (std::any_of(S.cbegin(), S.cend(), XmlUnsafe)) {
        QString safe = S;
        for (QChar &c : safe)
            if (XmlUnsafe(c))
                c = QChar::ReplacementCharacter;
        u = safe.toUtf8();
    } else {
        u = S.toUtf8();
    }
    for (const char c : u) {
        switch (c) {
        case '&': Out += "&amp;"; break;
        case '<': Out += "&lt;"; break;
        case '>': Out += "&gt;"; break;
        case '"':
            if (InAttribute)
                Out += "&quot;";
            else
                Out += c;
            break;
        case '\r': Out += "&#13;"; break;
        case '\n':
            if (InAttribute)
                Out += "&#10;";
            else
                Out += c;
            break;
        case '\t':
            if (InAttribute)
                Out += "&#9;";
            else
                Out += c;
            break;
        default: Out += c;
        }
    }
}

// Every node of the tree, depth first: Open before its children, Between two of them, Close after
// them. A chain of one operator is a tree as deep as the chain is long: the walk keeps a stack of its
// own, never the program's.
template <class OpenF, class BetweenF, class CloseF>
void walk(const TXNode *Root, OpenF Open, BetweenF Between, CloseF Close)
{
    // each node with the next of its children to walk
    std::vector<std::pair<const TXNode *, size_t>> open{{Root, 0}};
    Open(Root);
    while (!open.empty()) {
        auto &[n, next] = open.back();
        if (next < n->Kids.size()) {
            if (next)
                Between();
            const TXNode *k = n->Kids[next++];
            Open(k);
            open.push_back({k, 0});
        } else {
            Close(n);
            open.pop_back();
        }
    }
}

void write(const TXNode *Root, QByteArray &Out)
{
    const auto empty = [](const TXNode *N) { return N->Kids.empty() && N->Text.isEmpty(); };
    const auto openTag = [&](const TXNode *N) {
        Out += '<';
        Out += N->Name;
        for (const auto &a : N->Attrs) {
            Out += ' ';
            Out += a.first;
            Out += "=\"";
            escape(a.second, true, Out);
            Out += '"';
        }
        if (empty(N)) {
            Out += "/>";
            return;
        }
        Out += '>';
        if (N->Kids.empty())
            escape(N->Text, false, Out);
    };
    const auto closeTag = [&](const TXNode *N) {
        if (empty(N))
            return;
        Out += "</";
        Out += N->Name;
        Out += '>';
    };
    walk(Root, openTag, [] {}, closeTag);
}

void compact(const TXNode *Root, QString &Out)
{
    const auto open = [&](const TXNode *N) {
        Out += QLatin1String(N->Name);
        if (!N->Attrs.isEmpty()) {
            Out += u'[';
            for (qsizetype i = 0; i < N->Attrs.size(); ++i) {
                if (i)
                    Out += u',';
                Out += QLatin1String(N->Attrs[i].first) + u'=' + N->Attrs[i].second;
            }
            Out += u']';
        }
        if (!N->Kids.empty())
            Out += u'(';
        else if (!N->Text.isEmpty())
            Out += QStringLiteral("=\"") + N->Text + u'"';
    };
    walk(Root, open, [&] { Out += u' '; }, [&](const TXNode *N) {
        if (!N->Kids.empty())
            Out += u')';
    });
}

}  // namespace

QByteArray WriteXml(const TXNode *Root)
{
    QByteArray out;
    out.reserve(8192);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (Root)
        write(Root, out);
    out += '\n';
    return out;
}

QString CompactTree(const TXNode *Node)
{
    QString out;
    if (Node)
        compact(Node, out);
    return out;
}
