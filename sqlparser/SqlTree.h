#pragma once
// The parse tree the parser program writes: elements with attributes, child elements or text.
#include <QByteArray>
#include <QList>
#include <QString>

#include <deque>
#include <vector>

struct TXNode {
    const char *Name = "";
    QString Text;   // a leaf's text; elements with children have none
    QList<std::pair<const char *, QString>> Attrs;
    std::vector<TXNode *> Kids;

    TXNode *Add(TXNode *Child)
    {
        if (Child)
            Kids.push_back(Child);
        return this;
    }
    void SetAttr(const char *Attr, const QString &Value);
    QString Attr(const char *Attr) const;   // "" when absent
    TXNode *Child(const char *ChildName) const;   // the first of that name, or nullptr
};

// Owns every node made through it; nodes live as long as the tree.
class TXTree {
public:
    TXNode *Node(const char *Name)
    {
        FNodes.emplace_back();
        FNodes.back().Name = Name;
        return &FNodes.back();
    }
    TXNode *Leaf(const char *Name, const QString &Text)
    {
        TXNode *n = Node(Name);
        n->Text = Text;
        return n;
    }
    // Name(Leaf(ChildName, Text)): the common element that holds one named text
    TXNode *Wrap(const char *Name, const char *ChildName, const QString &Text) { return Node(Name)->Add(Leaf(ChildName, Text)); }

private:
    std::deque<TXNode> FNodes;
};

// The document: an XML declaration and the tree on the line after it, in UTF-8. No white space
// stands between elements: the reader has less to read, and nothing to drop.
QByteArray WriteXml(const TXNode *Root);
// A compact one-line form for reading and comparing trees: name[attr=value,...](children) or
// name="text".
QString CompactTree(const TXNode *Node);
