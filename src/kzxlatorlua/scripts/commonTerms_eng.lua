-- commonTerms_eng: English texts of the usage names and auxiliary terms that the
-- driver's and the core library's errors put into their details.
usageTypes_eng = { encoding = "utf-8" }

local texts = {
    kAuxTermEmptyString = "empty string",
    kUsageTypeAttributeId = "Attribute Id",
    kUsageTypeAttributeIdentifier = "Property",
    kUsageTypeChannelName = "Channel Name",
    kUsageTypeCurrentSettlingTime = "Current Settling Time",
    kUsageTypeCurrentTopology = "Current Topology",
    kUsageTypeDuplicateChannel = "Duplicate Channel",
    kUsageTypeErrorReportedByInstDriver = "Error reported by the instrument driver",
    kUsageTypeFilePath = "File Path",
    kUsageTypeInvalidIdentifier = "Invalid Identifier",
    kUsageTypeInvalidInput = "Invalid Input",
    kUsageTypeInvalidString = "Invalid String",
    kUsageTypeInvalidValue = "Invalid Value",
    kUsageTypeMaxIdentifierLength = "Maximum Identifier Length",
    kUsageTypeMaxLength = "Maximum Length",
    kUsageTypeMaxValue = "Maximum Value",
    kUsageTypeMinValue = "Minimum Value",
    kUsageTypeParameterName = "Parameter Name",
    kUsageTypePositionOfInvalidCharacter = "Position of Invalid Character",
    kUsageTypePossibleValues = "Possible Values",
    kUsageTypeReadValue = "Read Value",
    kUsageTypeRequestedDeviceName = "Requested Device Name",
    kUsageTypeRequestedValue = "Requested Value",
    kUsageTypeSimultaneousRelayDriveLimit = "Simultaneous Relay Drive Limit",
    kUsageTypeSimultaneousRelaysAttemptedDriven = "Simultaneous Relays Attempted to be Driven",
    kUsageTypeTopology = "Topology",
    sass_kUsageTypeRelayHardwareID = "Relay Hardware ID",
    sass_kUsageTypeRelaySoftwareIndex = "Relay Software Index",
    sass_kUsageTypeSwitchActionType = "Switch Action Type",
    sass_kUsageTypeWaitForDelayTimeInMicroseconds = "Wait For Delay Time",
    sass_kAuxTermMicroseconds = "µs",
    sass_kUsageTypeCommandType = "Command Type",
    sass_kUsageTypePostActionType = "Post Action Type",
    sass_kUsageTypeDeviceInterfacePath = "Device Interface Path",
    sass_kAuxTermConnectionList = "Invalid Connection List",
    sass_kAuxTermMissingBracket = "Missing Bracket in Input",
    sass_kAuxTermExtraCommas = "Extra Commas Detected in Input",
    sass_kUsageTypeTimeout = "Specified Timeout",
    sass_kUsageTypeRelayAction = "Relay Action",
    kSidlSetupContainsEqual = "DriverSetup string cannot contain a '='",
    kSidlSetupNotParsed = "DriverSetup string cannot be parsed! Please refer to documentation for the string format.",
    kSidlInvalidTag = "Invalid DriverSetup tag",
    kSidlRepeatedTag = "Repeated DriverSetup tag.",
    kSidlNotInteger = "DriverSetup value is not an integer.",
    kSidlNotBoolean = "DriverSetup value is not a boolean.  Please use either 0 or 1.",
    kSidlNoTag = "DriverSetup tag is not specified. Please check the DriverSetup string.",
    kSidlNoValue = "DriverSetup contains an entry with no value.",
    kSidlInvalidLanguage = "The language specified in DriverSetup is invalid.",
    kSidlInitialization = "Session Information shared memory not initialized properly.",
    kSidlMaxNumSessionsExceeded = "Maximum number of active sessions exceeded.",
    kSidlSharedMemMutex = "Error or timeout trying to access inter-process session information.",
    kSidlInvalidResourceName = "Invalid resource name.",
    kSidlRepeatedResourceName = "The DriverSetup string contains repeated resource names. Only list a resource name once in the DriverSetup.",
    kSidlNoResourceName = "The DriverSetup tag in the Option String is missing the ResourceName field. Refer to the Option String documentation for the accepted string format.",
    kSidlInvalidFileHandle = "Invalid file handle.",
    kSidlUsageTypeErrno = "Value of errno from system call.",
    atat_kUsageTypeMinimumNumberOfElements = "Minimum number of elements",
    atat_kUsageTypeMaximumNumberOfElements = "Maximum number of elements",
    atat_kUsageTypeConfigurationListName = "Configuration List Name",
    atat_kUsageTypeActiveConfigurationList = "Active Configuration List",
    atat_kUsageTypeActiveConfigurationListStep = "Active Configuration List Step",
    atat_kUsageTypeConfigurationListStep = "Configuration List Step",
    atat_kUsageTypeConfigurationListIteration = "Configuration List Iteration",
}

-- The text of a term, or nil.
function usageTypes_eng.getString(key)
    return texts[key]
end

-- Prints a table (the texts when none is given), nested tables indented; for debugging.
function usageTypes_eng.tprint(tbl, indent)
    tbl = tbl or texts
    indent = indent or 0
    for key, value in pairs(tbl) do
        local line = string.rep("  ", indent) .. tostring(key) .. ": "
        if type(value) == "table" then
            print(line)
            usageTypes_eng.tprint(value, indent + 1)
        else
            print(line .. tostring(value))
        end
    end
end

return usageTypes_eng
