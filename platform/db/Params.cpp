/*
 * Converts a parameter's value on reading and keeps the list that owns the parameters. The As
 * getters put the value into a one-cell TVariantRows and use its conversions, with a null read as
 * zero, false or empty. Lookups by name ignore case and return the first match.
 */
#include "platform/db/Params.h"
#include "platform/db/DBConvert.h"
#include "platform/rtl/Exceptions.h"

// A one-cell row source answers the conversions the same way a field does.
static TVariantRows cell(const QVariant &v, TFieldType t)
{
    TVariantRows r({t});
    r.AppendRow({v});
    return r;
}

QString TParam::AsString() const { return IsNull() ? QString() : cell(FValue, DataType).GetString(0, 0); }
int64_t TParam::AsLargeInt() const { return IsNull() ? 0 : cell(FValue, DataType).GetInt64(0, 0); }
int TParam::AsInteger() const
{
    return dbconv::Int32Of(AsLargeInt(), "Parameter", Name);
}
double TParam::AsFloat() const { return IsNull() ? 0 : cell(FValue, DataType).GetDouble(0, 0); }
QString TParam::AsBCD() const { return IsNull() ? QStringLiteral("0") : cell(FValue, DataType).GetDecimal(0, 0); }
bool TParam::AsBoolean() const { return !IsNull() && cell(FValue, DataType).GetBool(0, 0); }
TDateTime TParam::AsDateTime() const { return IsNull() ? 0 : cell(FValue, DataType).GetDateTime(0, 0); }
QByteArray TParam::AsBytes() const { return IsNull() ? QByteArray() : cell(FValue, DataType).GetBytes(0, 0); }

void TParam::SetAsBCD(const QString &decimalText) { Set(ftBCD, dbconv::DecimalText(decimalText)); }
void TParam::SetAsBCD(double v) { Set(ftBCD, dbconv::DoubleText(v)); }

TParam *TParams::Items(int i) const
{
    if (i < 0 || i >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    return FItems[size_t(i)].get();
}

TParam *TParams::FindParam(const QString &Name) const
{
    for (const auto &p : FItems)
        if (p->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam *TParams::ParamByName(const QString &Name) const
{
    if (TParam *p = FindParam(Name))
        return p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(Name));
}

TParam *TParams::Add(const QString &Name, TParamType Type)
{
    // Each parameter is a separate heap object, so the returned pointer survives later additions.
    // It ends with Clear or Assign.
    FItems.push_back(std::make_unique<TParam>());
    FItems.back()->Name = Name;
    FItems.back()->ParamType = Type;
    return FItems.back().get();
}

void TParams::Assign(const TParams &Source)
{
    // The two lists share no parameters afterwards. Source must be another list, as this one is
    // emptied before Source is read.
    Clear();
    for (const auto &p : Source.FItems)
        FItems.push_back(std::make_unique<TParam>(*p));
}

void TParams::AssignValues(const TParams &Source)
{
    // The whole parameter is copied, data type and sizes included, not just its value. One without
    // a namesake in Source is left as it is.
    for (const auto &p : FItems)
        if (const TParam *s = Source.FindParam(p->Name))
            *p = *s;
}
