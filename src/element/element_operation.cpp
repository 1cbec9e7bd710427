/*
 * Prepares the element task for one operation by resetting it, installing the result check and the
 * pass-through handler, and choosing what the radio is asked on find. Building the script is
 * deferred to OnBuildScript, which checks the sensor first, then builds and installs the script or
 * fails the task.
 */
#include "element/element_operation.h"

#include "element/element_cmd_resp_task.h"
#include "element/element_support.h"
#include "engine/modem_task.h"

void StartElementOperation(TElementCmdRespTask& task, TElementScriptBuilder build, bool queryRadio,
                           std::function<std::string(const std::vector<std::string>&)> check) {
    // This reset must come before SetResultCheck, because a reset that clears notifications also
    // drops the check.
    task.Reset(true);
    task.SetResultCheck(std::move(check));
    task.ClearScript();
    task.readSensorVersionFirst = true;
    if (task.RadioTask() != nullptr) {
        task.RadioTask()->readVersionOnFind = queryRadio;
        task.RadioTask()->readMacOnFind = queryRadio;
    }
    task.OnCustomCommand = task.PassThroughNotice();
    task.OnBuildScript = [build = std::move(build)](TCmdRespTask& t) {
        auto& element = static_cast<TElementCmdRespTask&>(t);
        if (!IsSupportedElementSensor(element)) {
            element.Fail(kNotSupportedDevice);
            return;
        }
        TCmdScript script;
        const std::string error = build(script);
        if (!error.empty()) {
            element.Fail(error);
            return;
        }
        element.SetScript(std::move(script));
    };
}
