/*
 * Describes the data-access classes to the run-time type information, so that their properties and
 * events can be reached by name, as a form resource does. Each block names a parent class and
 * lists only what its class adds, which is why many field classes have an empty block: what they
 * offer by name comes from the parent. A property pairs a way to read with a way to write, either
 * the data member itself or a getter and setter where a change has to do more than store a value.
 * Default, StoredIf and NoStore bear on what is written out, not on what can be reached. The
 * blocks only describe; the function at the end hands the concrete classes over for registration
 * and has to be called for that to happen.
 */
#include "platform/db/DBClasses.h"

#include "platform/db/DataSource.h"
#include "platform/db/FDComp.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/TypInfo.h"

// DisplayLabel falls back to FieldName when no label was set, so it is stored only when the two
// differ. A field named QTY without a label reads as QTY and nothing is stored; storing it would
// turn the fallback into a fixed label that no longer follows a later SetFieldName. DisplayWidth
// falls back too, to Size or to 10 when Size is 0, so an unset width on a new TStringField reads
// as 20. Defaults are given as qint64 whatever the member's type: ProviderFlags has 1 | 2 = 3.
// Required goes through its methods because setting it also marks the answer as known, which a
// plain write to the member would miss.
VL_BEGIN_CLASS(TField, TComponent)
    .Prop("Alignment", &TField::Alignment, &TField::Alignment).Default(qint64(taLeftJustify))
    .Prop("DefaultExpression", &TField::DefaultExpression, &TField::DefaultExpression)
    .Prop("DisplayFormat", &TField::DisplayFormat, &TField::DisplayFormat)
    .Prop("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel)
        .StoredIf([](const TField *f) { return f->DisplayLabel() != f->FieldName(); })
    .Prop("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth)
    .Prop("EditMask", &TField::EditMask, &TField::EditMask)
    .Prop("FieldName", &TField::FieldName, &TField::SetFieldName)
    .Prop("Precision", &TField::Precision, &TField::Precision).Default(qint64(0))
    .Prop("ProviderFlags", &TField::ProviderFlags, &TField::ProviderFlags).Default(qint64(pfInUpdate | pfInWhere))
    .Prop("ReadOnly", &TField::ReadOnly, &TField::ReadOnly).Default(qint64(false))
    .Prop("Required", &TField::Required, &TField::SetRequired).Default(qint64(false))
    .Prop("Size", &TField::Size, &TField::Size).Default(qint64(0))
    .Prop("Visible", &TField::Visible, &TField::Visible).Default(qint64(true))
    .Event("OnChange", &TField::OnChange)
    .Event("OnGetText", &TField::OnGetText)
    .Event("OnSetText", &TField::OnSetText)
    .Event("OnValidate", &TField::OnValidate)
VL_END_CLASS

VL_BEGIN_CLASS(TStringField, TField) VL_END_CLASS
VL_BEGIN_CLASS(TWideStringField, TStringField) VL_END_CLASS
VL_BEGIN_CLASS(TNumericField, TField) VL_END_CLASS
VL_BEGIN_CLASS(TIntegerField, TNumericField) VL_END_CLASS
VL_BEGIN_CLASS(TSmallintField, TIntegerField) VL_END_CLASS
VL_BEGIN_CLASS(TLargeintField, TIntegerField) VL_END_CLASS
VL_BEGIN_CLASS(TFloatField, TNumericField) VL_END_CLASS
VL_BEGIN_CLASS(TCurrencyField, TFloatField) VL_END_CLASS
VL_BEGIN_CLASS(TBCDField, TNumericField) VL_END_CLASS
VL_BEGIN_CLASS(TFMTBCDField, TBCDField) VL_END_CLASS
VL_BEGIN_CLASS(TBooleanField, TField) VL_END_CLASS
VL_BEGIN_CLASS(TDateTimeField, TField) VL_END_CLASS
VL_BEGIN_CLASS(TSQLTimeStampField, TDateTimeField) VL_END_CLASS
VL_BEGIN_CLASS(TDateField, TDateTimeField) VL_END_CLASS
VL_BEGIN_CLASS(TTimeField, TDateTimeField) VL_END_CLASS
VL_BEGIN_CLASS(TBlobField, TField) VL_END_CLASS
VL_BEGIN_CLASS(TMemoField, TBlobField) VL_END_CLASS
VL_BEGIN_CLASS(TWideMemoField, TMemoField) VL_END_CLASS

// Active is reached by name but never stored: a resource's dataset opens when its code says so.
VL_BEGIN_CLASS(TDataSet, TComponent)
    .Prop("Active", &TDataSet::Active, &TDataSet::SetActive).NoStore()
    .Prop("AutoCalcFields", &TDataSet::AutoCalcFields, &TDataSet::AutoCalcFields).Default(qint64(true))
    .Prop("Filter", &TDataSet::Filter, &TDataSet::SetFilter)
    .Prop("Filtered", &TDataSet::Filtered, &TDataSet::SetFiltered).Default(qint64(false))
    .Prop("FilterOptions", &TDataSet::FilterOptions, &TDataSet::FilterOptions).Default(qint64(0))
    .Prop("ReadOnly", &TDataSet::ReadOnly, &TDataSet::ReadOnly).Default(qint64(false))
    .Event("AfterCancel", &TDataSet::AfterCancel)
    .Event("AfterClose", &TDataSet::AfterClose)
    .Event("AfterDelete", &TDataSet::AfterDelete)
    .Event("AfterEdit", &TDataSet::AfterEdit)
    .Event("AfterInsert", &TDataSet::AfterInsert)
    .Event("AfterOpen", &TDataSet::AfterOpen)
    .Event("AfterPost", &TDataSet::AfterPost)
    .Event("AfterRefresh", &TDataSet::AfterRefresh)
    .Event("AfterScroll", &TDataSet::AfterScroll)
    .Event("BeforeCancel", &TDataSet::BeforeCancel)
    .Event("BeforeClose", &TDataSet::BeforeClose)
    .Event("BeforeDelete", &TDataSet::BeforeDelete)
    .Event("BeforeEdit", &TDataSet::BeforeEdit)
    .Event("BeforeInsert", &TDataSet::BeforeInsert)
    .Event("BeforeOpen", &TDataSet::BeforeOpen)
    .Event("BeforePost", &TDataSet::BeforePost)
    .Event("BeforeRefresh", &TDataSet::BeforeRefresh)
    .Event("BeforeScroll", &TDataSet::BeforeScroll)
    .Event("OnCalcFields", &TDataSet::OnCalcFields)
    .Event("OnDeleteError", &TDataSet::OnDeleteError)
    .Event("OnEditError", &TDataSet::OnEditError)
    .Event("OnNewRecord", &TDataSet::OnNewRecord)
    .Event("OnPostError", &TDataSet::OnPostError)
VL_END_CLASS

VL_BEGIN_CLASS(TFDDataSet, TDataSet)
    .Prop("CachedUpdates", &TFDDataSet::CachedUpdates, &TFDDataSet::SetCachedUpdates).Default(qint64(false))
    .Prop("DetailFields", &TFDDataSet::DetailFields, &TFDDataSet::DetailFields)
    .Prop("IndexFieldNames", &TFDDataSet::IndexFieldNames, &TFDDataSet::SetIndexFieldNames)
    .Prop("IndexName", &TFDDataSet::IndexName, &TFDDataSet::SetIndexName)
    .Prop("IndexesActive", &TFDDataSet::IndexesActive, &TFDDataSet::SetIndexesActive).Default(qint64(true))
    .Prop("MasterFields", &TFDDataSet::MasterFields, &TFDDataSet::SetMasterFields)
    .Prop("MasterSource", &TFDDataSet::MasterSource, &TFDDataSet::SetMasterSource)
    .Event("OnReconcileError", &TFDDataSet::OnReconcileError)
    .Event("OnUpdateError", &TFDDataSet::OnUpdateError)
VL_END_CLASS

VL_BEGIN_CLASS(TFDRdbmsDataSet, TFDDataSet)
    .Prop("Connection", &TFDRdbmsDataSet::Connection, &TFDRdbmsDataSet::SetConnection)
VL_END_CLASS

VL_BEGIN_CLASS(TFDQuery, TFDRdbmsDataSet)
    .Prop("ParamCheck", &TFDQuery::ParamCheck, &TFDQuery::ParamCheck).Default(qint64(true))
    .Prop("SQL", &TFDQuery::SQL, &TFDQuery::SetSQL)
VL_END_CLASS

VL_BEGIN_CLASS(TFDStoredProc, TFDRdbmsDataSet)
    .Prop("StoredProcName", &TFDStoredProc::StoredProcName, &TFDStoredProc::SetStoredProcName)
VL_END_CLASS

VL_BEGIN_CLASS(TFDMemTable, TFDDataSet)
    .Prop("LogChanges", &TFDMemTable::LogChanges, &TFDMemTable::LogChanges).Default(qint64(true))
VL_END_CLASS

VL_BEGIN_CLASS(TClientDataSet, TFDMemTable) VL_END_CLASS

VL_BEGIN_CLASS(TDataSource, TComponent)
    .Prop("AutoEdit", &TDataSource::AutoEdit, &TDataSource::AutoEdit).Default(qint64(true))
    .Prop("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet)
    .Prop("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(qint64(true))
    .Event("OnDataChange", &TDataSource::OnDataChange)
    .Event("OnStateChange", &TDataSource::OnStateChange)
    .Event("OnUpdateData", &TDataSource::OnUpdateData)
VL_END_CLASS

// Connected is reached by name but never stored, like a dataset's Active.
VL_BEGIN_CLASS(TFDConnection, TComponent)
    .Prop("Connected", &TFDConnection::Connected, &TFDConnection::SetConnected).NoStore()
    .Prop("ConnectionName", &TFDConnection::ConnectionName, &TFDConnection::ConnectionName)
    .Prop("DriverName", &TFDConnection::DriverName, &TFDConnection::SetDriverName).NoStore()
    .Prop("LoginPrompt", &TFDConnection::LoginPrompt, &TFDConnection::LoginPrompt).Default(qint64(false))
    .Prop("Params", &TFDConnection::ParamsList, &TFDConnection::SetParamsList)
    .Event("AfterConnect", &TFDConnection::AfterConnect)
    .Event("AfterDisconnect", &TFDConnection::AfterDisconnect)
    .Event("BeforeConnect", &TFDConnection::BeforeConnect)
    .Event("BeforeDisconnect", &TFDConnection::BeforeDisconnect)
VL_END_CLASS

void RegisterDataClasses()
{
    // A class needs both its block above and an entry here; a new field or dataset type that gets
    // only the block is described but not registered. TNumericField, TDataSet, TFDDataSet and
    // TFDRdbmsDataSet are left out and serve as parents of listed classes; TDataSet could not be
    // created anyway, since its InternalOpen is pure virtual. TField is listed although it is a
    // base class, because it can be created itself. The list does not follow inheritance, as
    // TField comes after its descendants: each class's parent is given by its block, not by its
    // place here.
    RegisterClasses({&TStringField::StaticClass(), &TWideStringField::StaticClass(), &TSmallintField::StaticClass(),
                     &TIntegerField::StaticClass(), &TLargeintField::StaticClass(), &TFloatField::StaticClass(),
                     &TCurrencyField::StaticClass(), &TBCDField::StaticClass(), &TFMTBCDField::StaticClass(),
                     &TBooleanField::StaticClass(), &TDateTimeField::StaticClass(), &TSQLTimeStampField::StaticClass(),
                     &TDateField::StaticClass(), &TTimeField::StaticClass(), &TBlobField::StaticClass(),
                     &TMemoField::StaticClass(), &TWideMemoField::StaticClass(), &TField::StaticClass(),
                     &TFDQuery::StaticClass(), &TFDStoredProc::StaticClass(), &TFDMemTable::StaticClass(),
                     &TClientDataSet::StaticClass(), &TDataSource::StaticClass(), &TFDConnection::StaticClass()});
}
