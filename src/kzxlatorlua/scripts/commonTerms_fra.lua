-- commonTerms_fra: French texts of the usage names and auxiliary terms that the
-- driver's and the core library's errors put into their details.
usageTypes_fra = { encoding = "utf-8" }

local texts = {
    kAuxTermEmptyString = "chaîne vide",
    kUsageTypeAttributeId = "ID d'attribut",
    kUsageTypeAttributeIdentifier = "Propriété",
    kUsageTypeChannelName = "Nom de voie",
    kUsageTypeCurrentSettlingTime = "Temps d'établissement actuel",
    kUsageTypeCurrentTopology = "Topologie actuelle",
    kUsageTypeDuplicateChannel = "Voie en double",
    kUsageTypeErrorReportedByInstDriver = "Erreur signalée par le driver d'instruments",
    kUsageTypeFilePath = "Chemin du fichier",
    kUsageTypeInvalidIdentifier = "Identificateur non valide",
    kUsageTypeInvalidInput = "Entrée non valide",
    kUsageTypeInvalidString = "Chaîne non valide",
    kUsageTypeInvalidValue = "Valeur non valide",
    kUsageTypeMaxIdentifierLength = "Longueur maximale de l'identificateur",
    kUsageTypeMaxLength = "Longueur maximale",
    kUsageTypeMaxValue = "Valeur maximale",
    kUsageTypeMinValue = "Valeur minimale",
    kUsageTypeParameterName = "Nom du paramètre",
    kUsageTypePositionOfInvalidCharacter = "Position du caractère non valide",
    kUsageTypePossibleValues = "Valeurs possibles",
    kUsageTypeReadValue = "Valeur lue",
    kUsageTypeRequestedDeviceName = "Nom du périphérique demandé",
    kUsageTypeRequestedValue = "Valeur demandée",
    kUsageTypeSimultaneousRelayDriveLimit = "Limite de relais commandés simultanément",
    kUsageTypeSimultaneousRelaysAttemptedDriven = "Relais dont la commande simultanée a été tentée",
    kUsageTypeTopology = "Topologie",
    sass_kUsageTypeRelayHardwareID = "ID matériel du relais",
    sass_kUsageTypeRelaySoftwareIndex = "Index logiciel du relais",
    sass_kUsageTypeSwitchActionType = "Type d'action de commutation",
    sass_kUsageTypeWaitForDelayTimeInMicroseconds = "Temps d'attente",
    sass_kAuxTermMicroseconds = "µs",
    sass_kUsageTypeCommandType = "Type de commande",
    sass_kUsageTypePostActionType = "Type d'action postérieure",
    sass_kUsageTypeDeviceInterfacePath = "Chemin d'interface du périphérique",
    sass_kAuxTermConnectionList = "Liste de connexions non valide",
    sass_kAuxTermMissingBracket = "Crochet manquant dans l'entrée",
    sass_kAuxTermExtraCommas = "Virgules en trop dans l'entrée",
    sass_kUsageTypeTimeout = "Délai d'attente spécifié",
    sass_kUsageTypeRelayAction = "Action de relais",
    kSidlSetupContainsEqual = "La chaîne DriverSetup ne peut pas contenir de '='",
    kSidlSetupNotParsed = "Impossible d'analyser la chaîne DriverSetup ! Reportez-vous à la documentation pour le format de la chaîne.",
    kSidlInvalidTag = "Balise DriverSetup non valide",
    kSidlRepeatedTag = "Balise DriverSetup répétée.",
    kSidlNotInteger = "La valeur DriverSetup n'est pas un entier.",
    kSidlNotBoolean = "La valeur DriverSetup n'est pas un booléen. Utilisez 0 ou 1.",
    kSidlNoTag = "Aucune balise DriverSetup n'est spécifiée. Vérifiez la chaîne DriverSetup.",
    kSidlNoValue = "DriverSetup contient une entrée sans valeur.",
    kSidlInvalidLanguage = "La langue spécifiée dans DriverSetup n'est pas valide.",
    kSidlInitialization = "La mémoire partagée des informations de session n'a pas été initialisée correctement.",
    kSidlMaxNumSessionsExceeded = "Nombre maximal de sessions actives dépassé.",
    kSidlSharedMemMutex = "Erreur ou délai dépassé lors de l'accès aux informations de session interprocessus.",
    kSidlInvalidResourceName = "Nom de ressource non valide.",
    kSidlRepeatedResourceName = "La chaîne DriverSetup contient des noms de ressource répétés. Ne citez chaque nom de ressource qu'une fois dans DriverSetup.",
    kSidlNoResourceName = "Le champ ResourceName manque dans la balise DriverSetup de la chaîne d'options. Reportez-vous à la documentation de la chaîne d'options pour le format accepté.",
    kSidlInvalidFileHandle = "Descripteur de fichier non valide.",
    kSidlUsageTypeErrno = "Valeur d'errno renvoyée par l'appel système.",
    atat_kUsageTypeMinimumNumberOfElements = "Nombre minimal d'éléments",
    atat_kUsageTypeMaximumNumberOfElements = "Nombre maximal d'éléments",
    atat_kUsageTypeConfigurationListName = "Nom de la liste de configuration",
    atat_kUsageTypeActiveConfigurationList = "Liste de configuration active",
    atat_kUsageTypeActiveConfigurationListStep = "Étape active de la liste de configuration",
    atat_kUsageTypeConfigurationListStep = "Étape de la liste de configuration",
    atat_kUsageTypeConfigurationListIteration = "Itération de la liste de configuration",
}

-- The text of a term, or nil.
function usageTypes_fra.getString(key)
    return texts[key]
end

-- Prints a table (the texts when none is given), nested tables indented; for debugging.
function usageTypes_fra.tprint(tbl, indent)
    tbl = tbl or texts
    indent = indent or 0
    for key, value in pairs(tbl) do
        local line = string.rep("  ", indent) .. tostring(key) .. ": "
        if type(value) == "table" then
            print(line)
            usageTypes_fra.tprint(value, indent + 1)
        else
            print(line .. tostring(value))
        end
    end
end

return usageTypes_fra
