#include "sqlparser/SqlTree.h"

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
void escape(const QString &S, bool InAttribute, QByteArray &Out)
{
    const QByteArray u = S.toUtf8();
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

// A chain of one operator is a tree as deep as the chain is long: the trees are walked with a
// stack of their own, never by the program's.
void writeOpen(const TXNode *N, QByteArray &Out)
{
    Out += '<';
    Out += N->Name;
    for (const auto &a : N->Attrs) {
        Out += ' ';
        Out += a.first;
        Out += "=\"";
        escape(a.second, true, Out);
        Out += '"';
    }
    if (N->Kids.empty() && N->Text.isEmpty()) {
        Out += "/>";
        return;
    }
    Out += '>';
    if (N->Kids.empty())
        escape(N->Text, false, Out);
}

void writeClose(const TXNode *N, QByteArray &Out)
{
    if (N->Kids.empty() && N->Text.isEmpty())
        return;
    Out += "</";
    Out += N->Name;
    Out += '>';
}

void write(const TXNode *Root, QByteArray &Out)
{
    // each element with the next of its children to write
    std::vector<std::pair<const TXNode *, size_t>> open{{Root, 0}};
    writeOpen(Root, Out);
    while (!open.empty()) {
        auto &[n, next] = open.back();
        if (next < n->Kids.size()) {
            const TXNode *k = n->Kids[next++];
            writeOpen(k, Out);
            open.push_back({k, 0});
        } else {
            writeClose(n, Out);
            open.pop_back();
        }
    }
}

void compactOpen(const TXNode *N, QString &Out)
{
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
}

void compact(const TXNode *Root, QString &Out)
{
    std::vector<std::pair<const TXNode *, size_t>> open{{Root, 0}};
    compactOpen(Root, Out);
    while (!open.empty()) {
        auto &[n, next] = open.back();
        if (next < n->Kids.size()) {
            if (next)
                Out += u' ';
            const TXNode *k = n->Kids[next++];
            compactOpen(k, Out);
            open.push_back({k, 0});
        } else {
            if (!n->Kids.empty())
                Out += u')';
            open.pop_back();
        }
    }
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
