#pragma once
// The grid's layout store: the column layout kept in the settings store, one record per column under
// ParentKey + "@" + the grid's name + "@" + the column's field name (place, width, shown set, sort,
// remark, title, format, boldness and colours), read from and written to a form's layout or a layout
// file of its own. Reading puts the columns in their recorded order, brings back the sorted column
// and lays the column sets out anew. The grid owns it; its layout members delegate here.
class IVelmReader;
class IVelmWriter;
class QString;
class TVelmDBCustomGrid;

class TVelmDBGridLayoutStore {
public:
    explicit TVelmDBGridLayoutStore(TVelmDBCustomGrid &Grid) : FGrid(Grid) {}

    // The grid's own record, under "Grid"; nothing in test mode, and a damaged record is dropped.
    void Read(IVelmReader *Reader);
    void Write(IVelmWriter *Writer);
    void ReadChild(const QString &ParentKey, IVelmReader *Reader);
    void WriteChild(const QString &ParentKey, IVelmWriter *Writer);
    // The layout file FileName; every error is swallowed.
    void ReadFile(const QString &FileName);
    void WriteFile(const QString &FileName);

private:
    TVelmDBCustomGrid &FGrid;
};
