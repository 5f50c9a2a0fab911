#pragma once
// Command and procedure parameters.
#include "platform/db/RowStore.h"

#include <QVariant>
#include <memory>
#include <vector>

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam {
public:
    QString Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = ptUnknown;
    int Size = 0;
    int Precision = 0;
    int NumericScale = 0;
    unsigned ServerType = 0;   // the driver's own type (a PostgreSQL type oid), 0 when unknown

    bool IsNull() const { return FValue.isNull(); }
    void Clear() { FValue = QVariant(); }
    QVariant Value() const { return FValue; }
    void SetValue(const QVariant &v) { FValue = v; }

    QString AsString() const;
    int AsInteger() const;   // ERangeError naming the parameter and the value outside int
    int64_t AsLargeInt() const;
    double AsFloat() const;
    QString AsBCD() const;    // exact decimal text with "."
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    QByteArray AsBytes() const;

    // Each setter also sets DataType, as the original's do.
    void SetAsString(const QString &v) { Set(ftWideString, v); }
    void SetAsMemo(const QString &v) { Set(ftMemo, v); }
    void SetAsWideMemo(const QString &v) { Set(ftWideMemo, v); }
    void SetAsInteger(int v) { Set(ftInteger, qint64(v)); }
    void SetAsLargeInt(int64_t v) { Set(ftLargeint, qint64(v)); }
    void SetAsFloat(double v) { Set(ftFloat, v); }
    void SetAsCurrency(double v) { Set(ftCurrency, v); }
    void SetAsBCD(const QString &decimalText);   // raises EConvertError on a text that is no number
    void SetAsBCD(int64_t v) { Set(ftBCD, QString::number(v)); }
    void SetAsBCD(int v) { SetAsBCD(int64_t(v)); }
    void SetAsBCD(double v);
    void SetAsBoolean(bool v) { Set(ftBoolean, v); }
    void SetAsDate(TDateTime v) { Set(ftDate, v); }
    void SetAsTime(TDateTime v) { Set(ftTime, v); }
    void SetAsDateTime(TDateTime v) { Set(ftDateTime, v); }
    void SetAsBlob(const QByteArray &v) { Set(ftBlob, v); }

private:
    void Set(TFieldType t, const QVariant &v)
    {
        DataType = t;
        FValue = v;
    }
    QVariant FValue;   // stored like a TVariantRows cell: qint64, double, QString, bool, double days, QByteArray
};

class TParams {
public:
    int Count() const { return int(FItems.size()); }
    TParam *Items(int i) const;   // raises EListError out of range
    TParam *operator[](int i) const { return Items(i); }
    TParam *FindParam(const QString &Name) const;
    TParam *ParamByName(const QString &Name) const;   // raises EDatabaseError when absent
    TParam *Add(const QString &Name = {}, TParamType Type = ptInput);
    void Clear() { FItems.clear(); }
    void Assign(const TParams &Source);
    // Values of params of the same name are kept when the list is rebuilt for a new text.
    void AssignValues(const TParams &Source);

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};
