-- commonTerms_deu: German texts of the usage names and auxiliary terms that the
-- driver's and the core library's errors put into their details.
usageTypes_deu = { encoding = "utf-8" }

local texts = {
    kAuxTermEmptyString = "leere Zeichenfolge",
    kUsageTypeAttributeId = "Attribut-ID",
    kUsageTypeAttributeIdentifier = "Eigenschaft",
    kUsageTypeChannelName = "Kanalname",
    kUsageTypeCurrentSettlingTime = "Aktuelle Einschwingzeit",
    kUsageTypeCurrentTopology = "Aktuelle Topologie",
    kUsageTypeDuplicateChannel = "Doppelter Kanal",
    kUsageTypeErrorReportedByInstDriver = "Vom Instrumententreiber gemeldeter Fehler",
    kUsageTypeFilePath = "Dateipfad",
    kUsageTypeInvalidIdentifier = "Ungültiger Bezeichner",
    kUsageTypeInvalidInput = "Ungültige Eingabe",
    kUsageTypeInvalidString = "Ungültige Zeichenfolge",
    kUsageTypeInvalidValue = "Ungültiger Wert",
    kUsageTypeMaxIdentifierLength = "Maximale Bezeichnerlänge",
    kUsageTypeMaxLength = "Maximale Länge",
    kUsageTypeMaxValue = "Maximalwert",
    kUsageTypeMinValue = "Minimalwert",
    kUsageTypeParameterName = "Parametername",
    kUsageTypePositionOfInvalidCharacter = "Position des ungültigen Zeichens",
    kUsageTypePossibleValues = "Mögliche Werte",
    kUsageTypeReadValue = "Gelesener Wert",
    kUsageTypeRequestedDeviceName = "Angeforderter Gerätename",
    kUsageTypeRequestedValue = "Angeforderter Wert",
    kUsageTypeSimultaneousRelayDriveLimit = "Grenze gleichzeitig angesteuerter Relais",
    kUsageTypeSimultaneousRelaysAttemptedDriven = "Gleichzeitig anzusteuernde Relais",
    kUsageTypeTopology = "Topologie",
    sass_kUsageTypeRelayHardwareID = "Hardware-ID des Relais",
    sass_kUsageTypeRelaySoftwareIndex = "Software-Index des Relais",
    sass_kUsageTypeSwitchActionType = "Art der Schaltaktion",
    sass_kUsageTypeWaitForDelayTimeInMicroseconds = "Wartezeit",
    sass_kAuxTermMicroseconds = "µs",
    sass_kUsageTypeCommandType = "Befehlsart",
    sass_kUsageTypePostActionType = "Art der Folgeaktion",
    sass_kUsageTypeDeviceInterfacePath = "Geräteschnittstellenpfad",
    sass_kAuxTermConnectionList = "Ungültige Verbindungsliste",
    sass_kAuxTermMissingBracket = "Fehlende Klammer in der Eingabe",
    sass_kAuxTermExtraCommas = "Überzählige Kommas in der Eingabe",
    sass_kUsageTypeTimeout = "Angegebene Zeitüberschreitung",
    sass_kUsageTypeRelayAction = "Relaisaktion",
    kSidlSetupContainsEqual = "Die DriverSetup-Zeichenfolge darf kein '=' enthalten",
    kSidlSetupNotParsed = "Die DriverSetup-Zeichenfolge kann nicht ausgewertet werden! Das Format ist in der Dokumentation beschrieben.",
    kSidlInvalidTag = "Ungültiges DriverSetup-Tag",
    kSidlRepeatedTag = "Wiederholtes DriverSetup-Tag.",
    kSidlNotInteger = "Der DriverSetup-Wert ist keine Ganzzahl.",
    kSidlNotBoolean = "Der DriverSetup-Wert ist kein boolescher Wert. Verwenden Sie 0 oder 1.",
    kSidlNoTag = "Kein DriverSetup-Tag angegeben. Prüfen Sie die DriverSetup-Zeichenfolge.",
    kSidlNoValue = "DriverSetup enthält einen Eintrag ohne Wert.",
    kSidlInvalidLanguage = "Die in DriverSetup angegebene Sprache ist ungültig.",
    kSidlInitialization = "Der gemeinsame Speicher der Sitzungsinformationen wurde nicht richtig initialisiert.",
    kSidlMaxNumSessionsExceeded = "Höchstzahl aktiver Sitzungen überschritten.",
    kSidlSharedMemMutex = "Fehler oder Zeitüberschreitung beim Zugriff auf prozessübergreifende Sitzungsinformationen.",
    kSidlInvalidResourceName = "Ungültiger Ressourcenname.",
    kSidlRepeatedResourceName = "Die DriverSetup-Zeichenfolge enthält wiederholte Ressourcennamen. Geben Sie jeden Ressourcennamen nur einmal in DriverSetup an.",
    kSidlNoResourceName = "Dem DriverSetup-Tag der Optionszeichenfolge fehlt das Feld ResourceName. Das zulässige Format ist in der Dokumentation der Optionszeichenfolge beschrieben.",
    kSidlInvalidFileHandle = "Ungültiges Datei-Handle.",
    kSidlUsageTypeErrno = "Wert von errno aus dem Systemaufruf.",
    atat_kUsageTypeMinimumNumberOfElements = "Mindestanzahl von Elementen",
    atat_kUsageTypeMaximumNumberOfElements = "Höchstanzahl von Elementen",
    atat_kUsageTypeConfigurationListName = "Name der Konfigurationsliste",
    atat_kUsageTypeActiveConfigurationList = "Aktive Konfigurationsliste",
    atat_kUsageTypeActiveConfigurationListStep = "Aktiver Schritt der Konfigurationsliste",
    atat_kUsageTypeConfigurationListStep = "Schritt der Konfigurationsliste",
    atat_kUsageTypeConfigurationListIteration = "Durchlauf der Konfigurationsliste",
}

-- The text of a term, or nil.
function usageTypes_deu.getString(key)
    return texts[key]
end

-- Prints a table (the texts when none is given), nested tables indented; for debugging.
function usageTypes_deu.tprint(tbl, indent)
    tbl = tbl or texts
    indent = indent or 0
    for key, value in pairs(tbl) do
        local line = string.rep("  ", indent) .. tostring(key) .. ": "
        if type(value) == "table" then
            print(line)
            usageTypes_deu.tprint(value, indent + 1)
        else
            print(line .. tostring(value))
        end
    end
end

return usageTypes_deu
