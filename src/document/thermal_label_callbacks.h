#pragma once
// The ways a label document reaches its user interface. The label window sets them when
// it creates the document (the table chooser when it binds a database); until then each
// one answers the document's own default.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <memory>

class IThObjectModel;
class TThermalLabel;

using TProcFormSelectTable = std::function<void()>;
using TProcShowAskForm = std::function<bool()>;
using TProcShowAskFormBeforeEachLabel = std::function<bool(int& copiesCounter, int& currentRecordCopies)>;
using TProcIncrementCountersAskValue = std::function<bool(IThObjectModel* barcode)>;
// Returns the button code of a message box (6 is "yes").
using TProcMessageBox = std::function<int(const QString& header, const QString& body, int uType)>;
using TProcRepaint = std::function<void(int componentNo)>;
using TProcRefresh = std::function<void(int componentNo)>;
// The kit-summary label a print borrows from whoever opened it and hands back to be closed:
// either a document made for the print alone (Owned, destroyed when it is handed back) or the
// document of a label window, which the window keeps (Owned empty). Empty: no summary label.
struct TKitSummaryLabel {
  TKitSummaryLabel() = default;
  TKitSummaryLabel(std::nullptr_t) {}
  TKitSummaryLabel(std::unique_ptr<TThermalLabel> owned) : Label(owned.get()), Owned(std::move(owned)) {}
  static TKitSummaryLabel Borrowed(TThermalLabel* label) {
    TKitSummaryLabel borrowed;
    borrowed.Label = label;
    return borrowed;
  }
  explicit operator bool() const { return Label != nullptr; }
  TThermalLabel* operator->() const { return Label; }

  TThermalLabel* Label = nullptr;
  std::unique_ptr<TThermalLabel> Owned;
};
using TProcOpenKitSummaryLabel = std::function<TKitSummaryLabel()>;
using TProcCloseKitSummaryLabel = std::function<void(TKitSummaryLabel label)>;
using TProcPrintDlgResult = std::function<bool()>;
// The warnings collected while a label file was read.
using TProcShowErrors = std::function<void(const QStringList& errorList)>;
