-- commonTerms_jpn: Japanese texts of the usage names and auxiliary terms that the
-- driver's and the core library's errors put into their details.
usageTypes_jpn = { encoding = "utf-8" }

local texts = {
    kAuxTermEmptyString = "空の文字列",
    kUsageTypeAttributeId = "属性 ID",
    kUsageTypeAttributeIdentifier = "プロパティ",
    kUsageTypeChannelName = "チャンネル名",
    kUsageTypeCurrentSettlingTime = "現在のセトリング時間",
    kUsageTypeCurrentTopology = "現在のトポロジ",
    kUsageTypeDuplicateChannel = "重複チャンネル",
    kUsageTypeErrorReportedByInstDriver = "計測器ドライバが報告したエラー",
    kUsageTypeFilePath = "ファイルパス",
    kUsageTypeInvalidIdentifier = "無効な識別子",
    kUsageTypeInvalidInput = "無効な入力",
    kUsageTypeInvalidString = "無効な文字列",
    kUsageTypeInvalidValue = "無効な値",
    kUsageTypeMaxIdentifierLength = "識別子の最大長",
    kUsageTypeMaxLength = "最大長",
    kUsageTypeMaxValue = "最大値",
    kUsageTypeMinValue = "最小値",
    kUsageTypeParameterName = "パラメータ名",
    kUsageTypePositionOfInvalidCharacter = "無効な文字の位置",
    kUsageTypePossibleValues = "可能な値",
    kUsageTypeReadValue = "読み取った値",
    kUsageTypeRequestedDeviceName = "要求されたデバイス名",
    kUsageTypeRequestedValue = "要求された値",
    kUsageTypeSimultaneousRelayDriveLimit = "同時リレー駆動制限",
    kUsageTypeSimultaneousRelaysAttemptedDriven = "同時に駆動しようとしたリレー",
    kUsageTypeTopology = "トポロジ",
    sass_kUsageTypeRelayHardwareID = "リレーのハードウェア ID",
    sass_kUsageTypeRelaySoftwareIndex = "リレーのソフトウェアインデックス",
    sass_kUsageTypeSwitchActionType = "スイッチ動作タイプ",
    sass_kUsageTypeWaitForDelayTimeInMicroseconds = "待機時間",
    sass_kAuxTermMicroseconds = "µs",
    sass_kUsageTypeCommandType = "コマンドタイプ",
    sass_kUsageTypePostActionType = "事後動作タイプ",
    sass_kUsageTypeDeviceInterfacePath = "デバイスインタフェースパス",
    sass_kAuxTermConnectionList = "無効な接続リスト",
    sass_kAuxTermMissingBracket = "入力に括弧がありません",
    sass_kAuxTermExtraCommas = "入力に余分なカンマがあります",
    sass_kUsageTypeTimeout = "指定されたタイムアウト",
    sass_kUsageTypeRelayAction = "リレー動作",
    kSidlSetupContainsEqual = "DriverSetup 文字列に '=' を含めることはできません",
    kSidlSetupNotParsed = "DriverSetup 文字列を解析できません。文字列の形式についてはドキュメントを参照してください。",
    kSidlInvalidTag = "無効な DriverSetup タグ",
    kSidlRepeatedTag = "DriverSetup タグが重複しています。",
    kSidlNotInteger = "DriverSetup の値が整数ではありません。",
    kSidlNotBoolean = "DriverSetup の値がブール値ではありません。0 または 1 を使用してください。",
    kSidlNoTag = "DriverSetup タグが指定されていません。DriverSetup 文字列を確認してください。",
    kSidlNoValue = "DriverSetup に値のない項目があります。",
    kSidlInvalidLanguage = "DriverSetup で指定された言語は無効です。",
    kSidlInitialization = "セッション情報の共有メモリが正しく初期化されていません。",
    kSidlMaxNumSessionsExceeded = "アクティブなセッションの最大数を超えました。",
    kSidlSharedMemMutex = "プロセス間セッション情報へのアクセス中にエラーまたはタイムアウトが発生しました。",
    kSidlInvalidResourceName = "無効なリソース名です。",
    kSidlRepeatedResourceName = "DriverSetup 文字列にリソース名が重複しています。DriverSetup にはリソース名を一度だけ記述してください。",
    kSidlNoResourceName = "オプション文字列の DriverSetup タグに ResourceName フィールドがありません。使用できる形式についてはオプション文字列のドキュメントを参照してください。",
    kSidlInvalidFileHandle = "無効なファイルハンドルです。",
    kSidlUsageTypeErrno = "システムコールの errno の値。",
    atat_kUsageTypeMinimumNumberOfElements = "要素の最小数",
    atat_kUsageTypeMaximumNumberOfElements = "要素の最大数",
    atat_kUsageTypeConfigurationListName = "コンフィギュレーションリスト名",
    atat_kUsageTypeActiveConfigurationList = "アクティブなコンフィギュレーションリスト",
    atat_kUsageTypeActiveConfigurationListStep = "コンフィギュレーションリストのアクティブなステップ",
    atat_kUsageTypeConfigurationListStep = "コンフィギュレーションリストのステップ",
    atat_kUsageTypeConfigurationListIteration = "コンフィギュレーションリストの反復",
}

-- The text of a term, or nil.
function usageTypes_jpn.getString(key)
    return texts[key]
end

-- Prints a table (the texts when none is given), nested tables indented; for debugging.
function usageTypes_jpn.tprint(tbl, indent)
    tbl = tbl or texts
    indent = indent or 0
    for key, value in pairs(tbl) do
        local line = string.rep("  ", indent) .. tostring(key) .. ": "
        if type(value) == "table" then
            print(line)
            usageTypes_jpn.tprint(value, indent + 1)
        else
            print(line .. tostring(value))
        end
    end
end

return usageTypes_jpn
