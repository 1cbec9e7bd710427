// The operation frame of Carbelin's window and the Info operation.
#include "core/debug_log.h"
#include "element/element_cmd_resp_task.h"
#include "element/element_messages.h"
#include "element/element_operation.h"
#include "element/element_script.h"
#include "element/window/carbelin_window.h"
#include "operations/banners.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace carbelin {

void TfrmMain::BeginOperation(const std::string& name, const QString& statusText) {
    operationName_ = name;
    operationRunning_ = true;
    LogMessage(StartBanner(name));
    SuspendDevicePolling();
    pump_.Start([this](bool& done) { elementTask_->Step(done); });
    panels_[1]->setText(statusText);
    SetMenusEnabled(false);
}

void TfrmMain::EndOperation() {
    pump_.StopTaskPump();
    // The stop: a pass-through still open is closed before the line goes back to the radio.
    if (elementTask_->PassThroughOpen()) {
        elementTask_->SetRadioMode(false);
    }
    operationRunning_ = false;
    SetMenusEnabled(true);
    ResumeDevicePolling();
}

void TfrmMain::ShowTaskError(const std::string& error) {
    LogMessage(ErrorBanner(operationName_, error, false));
    panels_[1]->clear();
    messages_.Beep(TBeep::Warning);
    messages_.Error(this, QString::fromStdString(ExplainTaskError(error)));
}

void TfrmMain::btInfoGetClick() {
    if (operationRunning_ || !connected_) {
        return;
    }
    for (QLineEdit* edit :
         {edSensorSerialNumber_, edSensorFWVer_, edRadioFWVer_, edElementFWVer_}) {
        edit->clear();
    }
    btInfoGet_->setEnabled(false);
    StartElementOperation(
        *elementTask_,
        [](TCmdScript& script) {
            script = InfoOperationScript();
            return std::string();
        },
        true);
    elementTask_->OnTaskError = [this](TCmdRespTask&, const std::string& error) {
        InfoEnded(error);
    };
    elementTask_->OnTaskFinished = [this](TCmdRespTask&) { InfoEnded({}); };
    BeginOperation("InfoRetrieve", "Retrieving");
}

void TfrmMain::InfoEnded(const std::string& error) {
    if (!operationRunning_) {
        return;  // abandoned when the cable went
    }
    EndOperation();
    btInfoGet_->setEnabled(true);
    if (!error.empty()) {
        ShowTaskError(error);
        return;
    }
    elementTask_->DecodeInfoParms(info_);
    edSensorSerialNumber_->setText(QString::fromStdString(info_.SensorSerialNumber));
    edSensorFWVer_->setText(QString::fromStdString(info_.SensorFWVer));
    edRadioFWVer_->setText(QString::fromStdString(info_.RadioFWVer));
    edElementFWVer_->setText(QString::fromStdString(info_.ElementFWVer));
    LogMessage(FinishBanner(operationName_));
    panels_[1]->setText("Parameters Read");
    messages_.Information(this, "Parameters Retrieved!");
}

}  // namespace carbelin
