#pragma once
// The label window: a child of the main window's multiple-document area holding one label
// document while it is designed. It owns the document, shows it on a surface between two
// millimetre rulers at a zoom of 0.25 to 4 (8 pixels per millimetre at 1) with one
// design-time object per model, in model order, opens and saves the label file, asks before
// a modified label closes, and answers the document's callbacks.
//
// Every question goes through the main window's TDesignerDialogs; an exception raised by a
// command or callback is shown there and never leaves the window's handlers.

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "designer/edit_geometry.h"
#include "designer/label_window_properties.h"

class QScrollArea;
class TDragOutlines;
enum TDrawingTool : int;
class TDesignerDialogs;
class TLabelSurface;
class TMainForm;
class TObjectPopup;
class TRuler;
class TThermalObject;
class TUndoList;
struct TRemovedObject;

class TMDIChild : public QWidget, public TLabelWindowProperties {
  Q_OBJECT

 public:
  // A window with a new, empty label for the settings' last printer.
  explicit TMDIChild(TMainForm* mainForm, QWidget* parent = nullptr);
  ~TMDIChild() override;

  TThermalLabel& ThermalLabel() const { return FLabel; }
  TMainForm* MainForm() const { return FMainForm; }
  TDesignerDialogs& Dialogs() const;
  TMyIniFile* IniFile() const;

  // True while the label has no file of its own (a new label, a template opened as one).
  bool NewLabel = true;
  bool FromTemplate = false;
  // The record range's edits as the user last left them in this window (the database window
  // or a print): the next print's record choice and print dialog start from them. The label
  // file keeps only which range is chosen.
  struct TRecordRangeEdits {
    int From = 1;
    int To = 1;
    int FromCurrentQuantity = 1;
  };
  TRecordRangeEdits RecordRangeEdits;

  // ---- Files ----
  // Loads a label file into this fresh window; the design objects follow the models. False
  // when the document stopped the load; a file that is not a label raises EMyException.
  bool Load(const QString& fileName, bool isOld, bool isTemplate, bool dontStartWeighing, bool dontOpenDatabase);
  // Save: asks for a name when the label has none of its own or is read-only.
  void LabelSaveClick();
  void LabelSaveAsClick(bool isTemplate);
  // Saves to the label's own file; a failure is shown and the label stays modified.
  bool SaveLabelFile();
  // Asks to save a modified label: false when the window must stay open.
  bool CloseQuery();

  // ---- Printer and label settings ----
  // Puts the label on another defined printer; a label without a file of its own gets its
  // temporary name then.
  void ThermalPrinterChange(TPrinterInfo& newPrinter, bool changeOffsets);
  // A new label whose options were confirmed on the printer it was made for (no printer is
  // defined) is kept as one put on a printer is: its temporary name, and no longer new, so
  // its options cancelled later do not close it.
  void KeepNewLabelOnOwnPrinter();
  // The label options dialog; a new label whose options are cancelled closes its window.
  // True when the user confirmed the dialog.
  bool LabelOptionsClick();
  // The defined printers, then the label goes to the printer chosen there. True when the
  // user confirmed the dialog.
  bool EtykietaUstDrukClick();
  // The document's fast-frame editing; switching it clears the selection.
  bool FastFrames() const { return FLabel.FFastFrames; }
  void SetFastFrames(bool value);

  // ---- Handed to the document unchanged ----
  void UpdateDates(bool askBeforePrintToo) { FLabel.UpdateDates(askBeforePrintToo); }
  void UpdateValues(bool noParse) { FLabel.UpdateValues(noParse); }
  // The value sources an object may take, without the object itself.
  void FillSources(QStringList& items, const TThermalObject* sender) const;
  void ChangeDPI(TDPI newDPI, bool stretchBitmaps) { FLabel.ChangeDPI(newDPI, stretchBitmaps); }
  int MMtoDots(int tenthMM, double adpi) const { return FLabel.MMtoDots(tenthMM, adpi); }
  bool HasCounterWithSaveValue() const { return FLabel.HasCounterWithSaveValue(); }
  void VerifySourcesAndClients() { FLabel.VerifySourcesAndClients(); }
  // Gives the object's model the next free identifier.
  void SetObjectID(TThermalObject* object);

  // ---- Objects, in the order of the label's models ----
  const std::vector<TThermalObject*>& Objects() const { return FObjects; }
  int ObjectCount() const { return static_cast<int>(FObjects.size()); }
  TThermalObject* ObjectAt(int index) const;
  // The first object of that name (a none text names none); "Name.IZnn" finds the GS1-128
  // barcode Name.
  TThermalObject* GetObject(const QString& name) const;
  TThermalObject* GetObjectByID(int id) const;
  // One design object per model (after a load); rectangles and lines go to the back.
  void CreateObjectsFromModels();
  void ClearObjects();
  // Names of new objects: "Component n" with the first n no object has.
  QString CreateObjectName() const;
  bool ValidObjectName(const QString& name) const;
  // For a user of the printing level the objects marked invisible are hidden.
  void HideInvisibleObjects();

  // ---- Surface ----
  void DoZoom(double factor);
  double PixelsPerMM() const;
  double PixelSizeInTenthMM() const;
  int MMtoPixels(int tenthMM) const;
  int WidthPix() const;
  int HeightPix() const;
  // The surface's size from the label's, then the rulers.
  void UpdateScreen();
  void UpdateRulers();
  void SetSize(int widthMM, int heightMM);
  QWidget* PaintBoxPanel() const;
  TRuler* HorizontalRuler() const { return FHorizontalRuler; }
  TRuler* VerticalRuler() const { return FVerticalRuler; }
  // Paints the background picture and the grid (the surface's paint event).
  void PaintSurface(QPainter& painter);

  // While locked, objects neither repaint nor re-place themselves.
  void LockRefresh() { ++FLockedRefresh; }
  void UnlockRefresh();
  bool LockedRefresh() const { return FLockedRefresh > 0; }
  void RefreshCaption();
  void RefreshAll();
  // Every object placed again from its model; barcodes are also fitted again.
  void RefreshComponents();

  // ---- Selection ----
  const QList<TThermalObject*>& Selected() const { return FSelected; }
  void AddToSelected(TThermalObject* object, bool clear);
  void RemoveFromSelected(TThermalObject* object);
  void DeselectAll();
  // Selects every object; the main window's commands follow.
  void EditSelectAllItemClick();
  // The main window's commands follow a changed selection.
  void SelectionChanged();
  // The object the drawing shows on top at a point of the surface: the last shown object of
  // the label's side there in stacking order. Null on empty surface.
  TThermalObject* TopObjectAt(const QPoint& surfacePoint) const;
  // The pictogram a pictogram part belongs to (a part takes no press of its own); null for
  // any other object.
  TThermalObject* PictogramOf(const TThermalObject* part) const;
  // The object pop-up menu, opened by the right button on an object at a point of the
  // screen once the object is selected.
  TObjectPopup* ObiektPopup() const { return FObiektPopup; }
  void PopupObjectMenu(TThermalObject* object, const QPoint& globalPoint);
  // False for users who may not change labels.
  bool MayEdit() const;
  void RunObjectSetup(TThermalObject* object);
  // Warns, naming the object, when it reaches past the label's right or bottom edge: it would
  // print cut. What the user made stays (it may be meant for a larger label).
  void WarnWhenPastTheLabel(TThermalObject& object);

  // ---- Editing (mdi_child_editing.cpp) ----
  TUndoList& UndoList() const { return *FUndoList; }
  bool HasObject(const TThermalObject* object) const;
  // Puts an object on the surface (last) and its model, when given, into the label.
  void InsertObject(TThermalObject* object, std::unique_ptr<IThObjectModel> model);
  // Takes an object off the surface and out of the selection, its model out of the label;
  // both are handed back, the object hidden.
  TRemovedObject RemoveObject(TThermalObject* object);
  // Moves every object of colour 0 by tenths of a millimetre, kept on the label.
  void MoveAll(int dx, int dy);
  // Removes the selected objects, cutting their value links; undo restores them.
  void EditDeleteItemClick();
  void EditUndoItemClick();
  // The mouse on the empty surface (pixels of the surface): the rubber band with the arrow,
  // a new rectangle or line with those tools.
  void PaintBoxMouseDown(Qt::MouseButton button, const QPoint& point);
  void PaintBoxMouseMove(const QPoint& point);
  void PaintBoxMouseUp(Qt::MouseButton button, const QPoint& point);
  // Dragging a selected object moves the whole selection: the frame engine snaps and locks
  // an axis with Ctrl, the fast-frame engine does neither; each engine has its dead zone.
  // The selection stays on the surface; the models change once, at the release.
  void ObjectMouseDown(TThermalObject* object, const QPoint& surfacePoint);
  void ObjectMouseMove(const QPoint& surfacePoint, bool ctrl);
  void ObjectMouseUp();
  // Bring to front puts the selection last in the print order, send to back first; both
  // mark the label modified, since the order is saved with it.
  void EditBringToFrontItemClick();
  void EditSendToBackItemClick();
  // The arrow keys move the selection (7 pixels with Shift), never off the surface.
  bool MoveSelectionByKey(int key, bool shift);

  // ---- Print order by object (object inspector, objects order list) ----
  // Puts the window's objects, and their models in the label, into this order; marks the
  // label modified when the order changed. False, changing nothing, unless the list holds
  // every object of the window exactly once.
  bool SetObjectOrder(const std::vector<TThermalObject*>& order);

  // ---- Callbacks of the document ----
  // The SSCC question when the number ran out: 1 to 17 digits, padded to 17 and completed
  // with their check digit as the value of identifier 00. False when cancelled.
  bool AskNewSSCC(IThObjectModel* barcode);
  // The table question of a label whose source names no table, asked while the label binds
  // it: the source's tables (a workbook's sheets) in the chooser; the chosen one becomes the
  // label's table. Nothing chosen, or a source that lists none, leaves the label without
  // records and says why when it is not the user's own Cancel.
  void AskLabelTable();
  // The values question a print asks through the document: the new-values dialog without a
  // Back button, its "ask before each label" answer kept with the label. False when cancelled
  // (or nobody is there to type the values); otherwise the values and dates are brought up to
  // date.
  bool AskValuesForPrint();
  // Before each label of a print that asks before each label: the first copy of a record (or
  // a record of one copy) asks the values again, after the labels sent so far have gone to the
  // printer. False stops the print.
  bool AskBeforeEachLabel(int copiesCounter, int recordCopies);
  // The kit summary label of a kit print: the window of the label's summary file comes to the
  // front (opened through the main window when none shows it), and the print borrows that
  // window's document, so its values are asked there. None when the file does not open as a
  // window of its own. The kit's own window comes to the front again when the print hands the
  // summary label back.
  TKitSummaryLabel OpenKitSummaryLabel();

  // Runs a command; an exception is shown and the label stays as it was.
  void Guarded(const std::function<void()>& command);

  // ---- Resizing through handles, shared by both editing engines ----
  // The rules of the engine the label uses (frame or fast-frame mode).
  const TEditEngine& EditEngine() const;
  // A press on a handle of the one selected object: surfacePoint on the surface, grip the
  // press point inside what was pressed (the frame's handle, or the object itself). The
  // object changes once, at the release; the mouse is kept where the engine allows.
  void ObjectResizeDown(TThermalObject* object, THandleKind kind, const QPoint& surfacePoint, const QPoint& grip);
  void ObjectResizeMove(const QPoint& surfacePoint, bool ctrl);
  void ObjectResizeUp();
  // True while a move or resize of objects runs (they show their frame without handles).
  bool ObjectDragRunning() const { return FObjectDragging || FResize.Object; }
  TThermalObject* ResizedObject() const { return FResize.Object; }
  // The outlines of the running move or resize.
  const TDragOutlines* DragOutlines() const { return FDragOutlines; }

  // ---- Dropped files ----
  // Each file by its extension, in order: a picture becomes a picture object at the surface
  // point (the label's corner when the point lies beside the label), selected alone and
  // undoable, or says it is no picture it can read; a database binds the label; a label
  // opens in a window of its own. A file's error is shown and the next file follows.
  void HandleDroppedFiles(const QStringList& files, const QPoint& surfacePoint);
  // The picture object made from a dropped file; null for a picture without pixels.
  // Raises EMyException for a file that is not a readable picture.
  TThermalObject* InsertDroppedPicture(const QString& file, const QPoint& surfacePoint);

  // ---- New objects of the object tools (object_tools.cpp) ----
  // The object of a tool over a rectangle drawn on the surface, after its kind's property
  // dialog (when one is registered) accepted it; selected and undoable. Null when the
  // dialog was cancelled or no picture was chosen.
  TThermalObject* AddDrawnObject(TDrawingTool tool, const QRect& band);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape lets go of the selection (and stops a running print); a press beside the label
  // (the grey margin, a ruler) too.
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void SetCallbacks();
  // After a load: each picture whose file could not be read is asked about ("New path" or
  // keep the placeholder), unless nobody is there to answer.
  void AskForMissingPictures();
  void RememberPrinterSettings();
  void ShowLastSaveError(const QString& reason);
  void GiveTemporaryName();

  TMainForm* FMainForm;
  std::vector<TThermalObject*> FObjects;  // owned by the surface
  QList<TThermalObject*> FSelected;
  int FLockedRefresh = 0;
  TRuler* FHorizontalRuler = nullptr;
  TRuler* FVerticalRuler = nullptr;
  QScrollArea* FScrollBox = nullptr;
  TLabelSurface* FSurface = nullptr;
  TObjectPopup* FObiektPopup = nullptr;
  std::unique_ptr<TUndoList> FUndoList;
  // While Load reads the file: the load's warnings leave out the pictures asked about after it.
  bool FOpeningFile = false;
  bool FDragging = false;
  QPoint FOrigin;
  QWidget* FBand = nullptr;
  bool FObjectDragging = false;
  bool FObjectMoved = false;
  QPoint FPressPoint;
  std::vector<std::pair<TThermalObject*, QPoint>> FDragStarts;

  // Resizing and the drag outlines.
  struct TResizeDrag {
    TThermalObject* Object = nullptr;
    THandleKind Kind = hkNone;
    QRect Start, Outline;
    QPoint MovePt, Delta;
    TMouseBounds Bounds;
    bool FirstMove = true;
  };
  TResizeDrag FResize;
  TDragOutlines* FDragOutlines = nullptr;
  std::vector<QRect> FMoveOutlines;
  void ShowDragOutlines(const std::vector<QRect>& outlines);
  // A press means no button is held: a move or resize still running lost its release (the
  // window lost the mouse meanwhile) and ends here, changing nothing.
  void DropLostDrags();
  std::unique_ptr<IThObjectModel> NewDrawnModel(TDrawingTool tool, const QRect& band);
  void SetCoordinatesText(const QString& text);
};
