#pragma once
// The exception classes the system raises and catches. Message is public and mutable because
// handlers rewrite it in place before showing it.
#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(const QString &msg = {}) : Message(msg) {}
    ~Exception() override = default;

    QString Message;
    int HelpContext = 0;

    // Class name as the system tests it ("EDatabaseError", ...).
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

#define VL_DECLARE_EXCEPTION(Name, Base)                                  \
    class Name : public Base {                                            \
    public:                                                               \
        using Base::Base;                                                 \
        QString ClassName() const override { return QStringLiteral(#Name); } \
    };

// Silent: the message loop drops it without showing anything.
VL_DECLARE_EXCEPTION(EAbort, Exception)
VL_DECLARE_EXCEPTION(EConvertError, Exception)
VL_DECLARE_EXCEPTION(ERangeError, Exception)
VL_DECLARE_EXCEPTION(EIntOverflow, Exception)
VL_DECLARE_EXCEPTION(EDatabaseError, Exception)
VL_DECLARE_EXCEPTION(EResNotFound, Exception)
VL_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
VL_DECLARE_EXCEPTION(EPrinter, Exception)
VL_DECLARE_EXCEPTION(EPropertyError, Exception)
VL_DECLARE_EXCEPTION(EAbstractError, Exception)
VL_DECLARE_EXCEPTION(EInvalidCast, Exception)
VL_DECLARE_EXCEPTION(EInvalidOperation, Exception)
VL_DECLARE_EXCEPTION(EInvalidPointer, Exception)
VL_DECLARE_EXCEPTION(EListError, Exception)
VL_DECLARE_EXCEPTION(EStringListError, Exception)
VL_DECLARE_EXCEPTION(EInOutError, Exception)
VL_DECLARE_EXCEPTION(EFOpenError, Exception)
VL_DECLARE_EXCEPTION(EFCreateError, Exception)
VL_DECLARE_EXCEPTION(EReadError, Exception)
VL_DECLARE_EXCEPTION(EZipException, Exception)

// The last operating-system error, with its code.
class EOSError : public Exception {
public:
    explicit EOSError(const QString &msg = {}, int code = 0) : Exception(msg), ErrorCode(code) {}
    QString ClassName() const override { return QStringLiteral("EOSError"); }
    int ErrorCode;
};

// Raises EOSError for errno (or the given code) with the system's text.
[[noreturn]] void RaiseLastOSError(int code = 0);
