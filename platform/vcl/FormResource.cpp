#include "platform/vcl/FormResource.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/TypInfo.h"

#include <QFile>

namespace {

struct ResItem;

struct ResValue {
    enum Kind { Int, Float, String, Ident, Set, List, Collection, Binary } kind = Int;
    qint64 i = 0;
    double f = 0;
    QString s;            // String, Ident
    QStringList names;    // Set
    QList<ResValue> list;
    QList<ResItem> items;
    QByteArray bin;
};

struct ResProp {
    QString name;
    ResValue value;
    int line = 0;
};

struct ResItem {
    QList<ResProp> props;
};

struct ResObject {
    bool inherited = false;
    QString name, className;
    QList<ResProp> props;
    QList<ResObject> children;
    int line = 0;
};

TReadErrorHandler &errorHandler()
{
    static TReadErrorHandler handler = [](const QString &m) { qWarning("%s", qPrintable(m)); };
    return handler;
}

void report(const QString &message)
{
    if (errorHandler())
        errorHandler()(message);
}

// Objects, lists and collections nest far less in any real form; a bound keeps a damaged or
// hostile resource from taking the parser's recursion past the stack.
constexpr int kMaxNesting = 100;

class Parser {
public:
    Parser(const QString &text, const QString &origin) : t(text), origin(origin) {}

    ResObject parseRoot()
    {
        ResObject o = parseObject();
        skipSpace();
        if (p < t.size())
            fail(QStringLiteral("text after the root's end"));
        return o;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw EReadError(QStringLiteral("%1, line %2: %3").arg(origin).arg(line).arg(what));
    }

    void skipSpace()
    {
        while (p < t.size()) {
            const QChar c = t.at(p);
            if (c == QLatin1Char('\n')) {
                ++line;
                ++p;
            } else if (c.isSpace()) {
                ++p;
            } else if (c == QLatin1Char('/') && p + 1 < t.size() && t.at(p + 1) == QLatin1Char('/')) {
                while (p < t.size() && t.at(p) != QLatin1Char('\n'))
                    ++p;
            } else {
                break;
            }
        }
    }

    bool peek(QChar c)
    {
        skipSpace();
        return p < t.size() && t.at(p) == c;
    }

    void expect(QChar c)
    {
        if (!peek(c))
            fail(QStringLiteral("'%1' expected").arg(c));
        ++p;
    }

    QString ident()
    {
        skipSpace();
        const qsizetype start = p;
        while (p < t.size() && (t.at(p).isLetterOrNumber() || t.at(p) == QLatin1Char('_')))
            ++p;
        if (start == p)
            fail(QStringLiteral("identifier expected"));
        return t.mid(start, p - start);
    }

    QString dottedIdent()
    {
        QString n = ident();
        while (p < t.size() && t.at(p) == QLatin1Char('.')) {
            ++p;
            n += QLatin1Char('.') + ident();
        }
        return n;
    }

    bool keywordAhead(const char *kw)
    {
        skipSpace();
        const QLatin1String k(kw);
        if (QStringView(t).mid(p, k.size()).compare(k, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = p + k.size();
        return after >= t.size() || !(t.at(after).isLetterOrNumber() || t.at(after) == QLatin1Char('_'));
    }

    // One level deeper for the lifetime of a nested object or value.
    class Nested {
    public:
        explicit Nested(Parser &parser) : p(parser)
        {
            if (++p.depth > kMaxNesting)
                p.fail(QStringLiteral("nesting deeper than %1 levels").arg(kMaxNesting));
        }
        ~Nested() { --p.depth; }
        Nested(const Nested &) = delete;
        Nested &operator=(const Nested &) = delete;

    private:
        Parser &p;
    };

    ResObject parseObject()
    {
        const Nested level(*this);
        ResObject o;
        o.line = line;
        if (keywordAhead("inherited"))
            o.inherited = true;
        else if (!keywordAhead("object"))
            fail(QStringLiteral("'object' or 'inherited' expected"));
        ident();
        o.name = ident();
        expect(QLatin1Char(':'));
        o.className = ident();
        while (true) {
            if (keywordAhead("end")) {
                ident();
                return o;
            }
            if (keywordAhead("object") || keywordAhead("inherited")) {
                o.children.append(parseObject());
                continue;
            }
            if (p >= t.size())
                fail(QStringLiteral("'end' expected"));
            o.props.append(parseProp());
        }
    }

    ResProp parseProp()
    {
        ResProp pr;
        pr.line = line;
        pr.name = dottedIdent();
        expect(QLatin1Char('='));
        pr.value = parseValue();
        return pr;
    }

    QString stringPart()
    {
        QString s;
        bool any = false;
        while (p < t.size()) {
            const QChar c = t.at(p);
            if (c == QLatin1Char('\'')) {
                any = true;
                ++p;
                while (true) {
                    if (p >= t.size() || t.at(p) == QLatin1Char('\n'))
                        fail(QStringLiteral("unterminated string"));
                    if (t.at(p) == QLatin1Char('\'')) {
                        if (p + 1 < t.size() && t.at(p + 1) == QLatin1Char('\'')) {
                            s += QLatin1Char('\'');
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    s += t.at(p++);
                }
            } else if (c == QLatin1Char('#')) {
                any = true;
                ++p;
                const qsizetype start = p;
                while (p < t.size() && t.at(p).isDigit())
                    ++p;
                bool ok = false;
                const uint code = t.mid(start, p - start).toUInt(&ok);
                if (!ok || code > 0xFFFF)
                    fail(QStringLiteral("bad character code"));
                s += QChar(char16_t(code));
            } else {
                break;
            }
        }
        if (!any)
            fail(QStringLiteral("string expected"));
        return s;
    }

    ResValue parseValue()
    {
        skipSpace();
        if (p >= t.size())
            fail(QStringLiteral("value expected"));
        ResValue v;
        const QChar c = t.at(p);
        if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            v.kind = ResValue::String;
            v.s = stringPart();
            while (peek(QLatin1Char('+'))) {   // a long text split over lines
                ++p;
                skipSpace();
                v.s += stringPart();
            }
        } else if (c == QLatin1Char('[')) {
            ++p;
            v.kind = ResValue::Set;
            if (!peek(QLatin1Char(']'))) {
                v.names << ident();
                while (peek(QLatin1Char(','))) {
                    ++p;
                    v.names << ident();
                }
            }
            expect(QLatin1Char(']'));
        } else if (c == QLatin1Char('(')) {
            const Nested level(*this);
            ++p;
            v.kind = ResValue::List;
            while (!peek(QLatin1Char(')'))) {
                if (p >= t.size())
                    fail(QStringLiteral("')' expected"));
                v.list.append(parseValue());
            }
            ++p;
        } else if (c == QLatin1Char('<')) {
            const Nested level(*this);
            ++p;
            v.kind = ResValue::Collection;
            while (!peek(QLatin1Char('>'))) {
                if (!keywordAhead("item"))
                    fail(QStringLiteral("'item' expected"));
                ident();
                ResItem item;
                while (!keywordAhead("end")) {
                    if (p >= t.size())
                        fail(QStringLiteral("'end' expected"));
                    item.props.append(parseProp());
                }
                ident();
                v.items.append(item);
            }
            ++p;
        } else if (c == QLatin1Char('{')) {
            ++p;
            v.kind = ResValue::Binary;
            // pictures run to tens of kilobytes: the digits are taken a line at a time
            const auto isHex = [](QChar h) { return h.unicode() < 128 && isxdigit(h.unicode()); };
            QByteArray hex;
            while (!peek(QLatin1Char('}'))) {
                if (p >= t.size() || !isHex(t.at(p)))
                    fail(QStringLiteral("hexadecimal digits expected"));
                const qsizetype start = p;
                while (p < t.size() && isHex(t.at(p)))
                    ++p;
                hex += QStringView(t).mid(start, p - start).toLatin1();
            }
            ++p;
            if (hex.size() % 2)
                fail(QStringLiteral("odd number of hexadecimal digits"));
            v.bin = QByteArray::fromHex(hex);
        } else if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('$') || c == QLatin1Char('+')) {
            const qsizetype start = p;
            ++p;
            while (p < t.size() && (t.at(p).isLetterOrNumber() || t.at(p) == QLatin1Char('.')))
                ++p;
            QString num = t.mid(start, p - start);
            bool ok = false;
            const bool neg = num.startsWith(QLatin1Char('-'));
            QString body = neg || num.startsWith(QLatin1Char('+')) ? num.mid(1) : num;
            if (body.startsWith(QLatin1Char('$'))) {
                v.i = body.mid(1).toLongLong(&ok, 16);
            } else if (body.contains(QLatin1Char('.')) || body.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
                v.kind = ResValue::Float;
                v.f = body.toDouble(&ok);
                if (neg)
                    v.f = -v.f;
            } else {
                v.i = body.toLongLong(&ok);
            }
            if (neg)
                v.i = -v.i;
            if (!ok)
                fail(QStringLiteral("bad number %1").arg(num));
        } else {
            v.kind = ResValue::Ident;
            v.s = dottedIdent();
        }
        return v;
    }

    const QString &t;
    QString origin;
    qsizetype p = 0;
    int line = 1;
    int depth = 0;
};

class Reader {
public:
    Reader(TComponent *root, QString origin) : root(root), origin(std::move(origin)) {}

    void read(const ResObject &o)
    {
        bool fits = false;
        for (const TClassInfo *c = &root->ClassType(); c && !fits; c = c->Parent)
            fits = c->Name.compare(o.className, Qt::CaseInsensitive) == 0;
        if (!fits)
            throw EReadError(QStringLiteral("%1: the resource describes a %2, not a %3")
                                 .arg(origin, o.className, root->ClassType().Name));
        if (!o.inherited && root->Name().isEmpty())
            nameRoot(o.name);
        applyProps(root, o.props, root->Name());
        for (const ResObject &child : o.children)
            readChild(child, root);
        for (const auto &fix : fixups)
            fix();
    }

    QList<TComponent *> readComponents;

private:
    // Names the root as its resource says; a second form of the same class under the same owner gets
    // "_1", "_2"... as the original does.
    void nameRoot(const QString &name)
    {
        QString n = name;
        for (int i = 1; root->Owner() && root->Owner()->FindComponent(n); ++i)
            n = QStringLiteral("%1_%2").arg(name).arg(i);
        root->SetName(n);
    }

    const TClassInfo &FindClassFor(const QString &className)
    {
        for (const TClassInfo *c = &root->ClassType(); c; c = c->Parent)
            for (const TFieldEntry &f : c->Fields)
                if (f.FieldClass->Name.compare(className, Qt::CaseInsensitive) == 0)
                    return *f.FieldClass;
        return FindClass(className);
    }

    void readChild(const ResObject &o, TComponent *parent)
    {
        const QString where = QStringLiteral("%1.%2").arg(root->Name(), o.name);
        TComponent *c = nullptr;
        if (o.inherited) {
            c = root->FindComponent(o.name);
            if (!c) {
                report(QStringLiteral("%1, line %2: %3: no such component in the ancestor").arg(origin).arg(o.line).arg(where));
                return;
            }
        } else {
            try {
                c = FindClassFor(o.className).Create(root);
                c->SetLoading(true);
                c->SetName(o.name);
                c->SetParentComponent(parent);
                readComponents.append(c);
            } catch (const Exception &e) {
                delete c;
                report(QStringLiteral("%1, line %2: %3: %4").arg(origin).arg(o.line).arg(where, e.Message));
                return;
            }
        }
        applyProps(c, o.props, where);
        for (const ResObject &child : o.children)
            readChild(child, c);
    }

    void applyProps(TObject *target, const QList<ResProp> &props, const QString &where)
    {
        for (const ResProp &pr : props) {
            try {
                applyProp(target, pr);
            } catch (const Exception &e) {
                report(QStringLiteral("%1, line %2: %3.%4: %5").arg(origin).arg(pr.line).arg(where, pr.name, e.Message));
            }
        }
    }

    void applyProp(TObject *target, const ResProp &pr)
    {
        QString path = pr.name;
        if (path.endsWith(QLatin1String(".Strings"), Qt::CaseInsensitive))
            path.chop(8);
        const TPropInfo *info = FindPropInfo(target, path);
        if (!info)
            throw EPropertyError(QStringLiteral("Property does not exist"));
        const ResValue &v = pr.value;
        auto wrongKind = [&] { return EPropertyError(QStringLiteral("Invalid property value")); };
        switch (info->Kind) {
        case tkMethod: {
            if (v.kind != ResValue::Ident)
                throw wrongKind();
            const TMethodEntry *m = root->ClassType().FindMethod(v.s);
            if (!m)
                throw EPropertyError(QStringLiteral("Method %1 not found in %2").arg(v.s, root->ClassType().Name));
            SetMethodProp(target, path, m->Bind(root));
            return;
        }
        case tkClass: {
            if (v.kind == ResValue::Ident) {   // a reference to a component, resolved once all are read
                const QString name = v.s;
                const int line = pr.line;
                fixups.append([this, target, path, name, line] {
                    TComponent *ref = name.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0
                                          ? nullptr : root->FindComponent(name);
                    try {
                        if (!ref && name.compare(QLatin1String("nil"), Qt::CaseInsensitive) != 0)
                            throw EPropertyError(QStringLiteral("Component %1 not found").arg(name));
                        SetObjectProp(target, path, ref);
                    } catch (const Exception &e) {
                        report(QStringLiteral("%1, line %2: %3: %4").arg(origin).arg(line).arg(path, e.Message));
                    }
                });
                return;
            }
            if (v.kind == ResValue::List) {   // a string list object (Items.Strings)
                auto *strings = dynamic_cast<TStrings *>(GetObjectProp(target, path));
                if (!strings)
                    throw wrongKind();
                strings->Clear();
                for (const ResValue &e : v.list) {
                    if (e.kind != ResValue::String)
                        throw wrongKind();
                    strings->Add(e.s);
                }
                return;
            }
            if (v.kind == ResValue::Collection) {
                auto *coll = dynamic_cast<TCollection *>(GetObjectProp(target, path));
                if (!coll)
                    throw wrongKind();
                coll->Clear();
                for (const ResItem &item : v.items)
                    applyProps(coll->Add(), item.props, path);
                return;
            }
            throw wrongKind();
        }
        case tkStrings: {
            if (v.kind != ResValue::List)
                throw wrongKind();
            QStringList lines;
            for (const ResValue &e : v.list) {
                if (e.kind != ResValue::String)
                    throw wrongKind();
                lines << e.s;
            }
            SetPropValue(target, path, lines);
            return;
        }
        case tkBinary:
            if (v.kind != ResValue::Binary)
                throw wrongKind();
            SetPropValue(target, path, v.bin);
            return;
        case tkString:
            if (v.kind != ResValue::String)
                throw wrongKind();
            SetPropValue(target, path, v.s);
            return;
        case tkSet:
            if (v.kind != ResValue::Set)
                throw wrongKind();
            SetPropValue(target, path, QLatin1Char('[') + v.names.join(QLatin1Char(',')) + QLatin1Char(']'));
            return;
        case tkFloat:
            if (v.kind == ResValue::Float)
                SetPropValue(target, path, v.f);
            else if (v.kind == ResValue::Int)
                SetPropValue(target, path, double(v.i));
            else
                throw wrongKind();
            return;
        case tkEnumeration:
            if (v.kind != ResValue::Ident && v.kind != ResValue::Int)
                throw wrongKind();
            SetPropValue(target, path, v.kind == ResValue::Ident ? QVariant(v.s) : QVariant(v.i));
            return;
        case tkInteger:
        case tkInt64:
            if (v.kind == ResValue::Int)
                SetPropValue(target, path, v.i);
            else if (v.kind == ResValue::Ident)
                SetPropValue(target, path, v.s);   // a registered constant: clBtnFace, crHourGlass
            else
                throw wrongKind();
            return;
        default:
            throw wrongKind();
        }
    }

    TComponent *root;
    QString origin;
    QList<std::function<void()>> fixups;
};

void readLevel(TComponent *Root, const QString &Text, const QString &Origin, QList<TComponent *> &ReadList)
{
    Parser parser(Text, Origin);
    const ResObject tree = parser.parseRoot();
    Reader reader(Root, Origin);
    reader.read(tree);
    ReadList += reader.readComponents;
}

void finishReading(TComponent *Root, const QList<TComponent *> &ReadList)
{
    for (const TClassInfo *c = &Root->ClassType(); c; c = c->Parent)
        for (const TFieldEntry &f : c->Fields) {
            TComponent *value = Root->FindComponent(f.Name);
            if (!f.Assign(Root, value))
                report(QStringLiteral("%1: field %2 does not fit the class of the component").arg(Root->Name(), f.Name));
        }
    // the reading is over for all of them before any is told it is loaded, as in the original;
    // the root first, then its components in reading order
    Root->EndReading();
    for (TComponent *c : ReadList)
        c->EndReading();
    Root->Loaded();
    for (TComponent *c : ReadList)
        c->Loaded();
}

}  // namespace

QString FormResourcePath(const QString &ClassName)
{
    return QStringLiteral(":/resources/forms/%1.form").arg(ClassName);
}

TReadErrorHandler SetReadErrorHandler(TReadErrorHandler Handler)
{
    TReadErrorHandler previous = std::move(errorHandler());
    errorHandler() = std::move(Handler);
    return previous;
}

void ReadComponentResText(TComponent *Root, const QString &Text, const QString &Origin)
{
    QList<TComponent *> read;
    Root->SetLoading(true);
    try {
        readLevel(Root, Text, Origin, read);
    } catch (...) {
        Root->SetLoading(false);
        for (TComponent *c : read)
            c->SetLoading(false);
        throw;
    }
    finishReading(Root, read);
}

bool InitInheritedComponent(TComponent *Instance, const TClassInfo &StopClass)
{
    QList<const TClassInfo *> chain;
    for (const TClassInfo *c = &Instance->ClassType(); c && c != &StopClass; c = c->Parent)
        chain.prepend(c);
    QList<TComponent *> read;
    bool any = false;
    Instance->SetLoading(true);
    try {
        for (const TClassInfo *c : chain) {
            QFile f(FormResourcePath(c->Name));
            if (!f.exists())
                continue;
            if (!f.open(QIODevice::ReadOnly))
                throw EReadError(QStringLiteral("Cannot read the resource %1").arg(f.fileName()));
            any = true;
            readLevel(Instance, QString::fromUtf8(f.readAll()), c->Name, read);
        }
    } catch (...) {
        Instance->SetLoading(false);
        for (TComponent *c : read)
            c->SetLoading(false);
        throw;
    }
    finishReading(Instance, read);
    return any;
}
