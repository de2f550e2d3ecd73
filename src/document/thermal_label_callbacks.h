#pragma once
// The ways a label document reaches its user interface. The label window sets them when
// it creates the document (the table chooser when it binds a database); until then each
// one answers the document's own default.

#include <QString>
#include <QStringList>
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
// The kit-summary label belongs to whoever opened it and is handed back to be closed.
using TProcOpenKitSummaryLabel = std::function<std::unique_ptr<TThermalLabel>()>;
using TProcCloseKitSummaryLabel = std::function<void(std::unique_ptr<TThermalLabel> label)>;
using TProcPrintDlgResult = std::function<bool()>;
// The warnings collected while a label file was read.
using TProcShowErrors = std::function<void(const QStringList& errorList)>;
