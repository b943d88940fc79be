<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>MainWindow</name>
    <message>
        <source>Ostra(Q7) Address Book Manager</source>
        <translation>Ostra(Q7) アドレス帳マネージャ</translation>
    </message>
    <message>
        <source>Quit(&amp;Q)</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <source>Save(&amp;S)</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>ReLoad(&amp;R)</source>
        <translation>再読込(&amp;R)</translation>
    </message>
    <message>
        <source>Add Address(&amp;A)</source>
        <translation>アドレス追加(&amp;A)</translation>
    </message>
    <message>
        <source>Del(&amp;D)</source>
        <translation>削除(&amp;D)</translation>
    </message>
    <message>
        <source>Find(&amp;F)</source>
        <translation>検索(&amp;F)</translation>
    </message>
    <message>
        <source>Group Edit(&amp;G)</source>
        <translation>グループ編集(&amp;G)</translation>
    </message>
    <message>
        <source>Ext(&amp;O)</source>
        <translation>他(&amp;O)</translation>
    </message>
    <message>
        <source>Active Group</source>
        <translation>表示グループ</translation>
    </message>
    <message>
        <source>Select All(&amp;M)</source>
        <translation>全選択(&amp;M)</translation>
    </message>
    <message>
        <source>DeSelect(&amp;X)</source>
        <translation>全解除(&amp;X)</translation>
    </message>
    <message>
        <source>Wait a moment</source>
        <translation>お待ち下さい</translation>
    </message>
    <message>
        <source>Found</source>
        <translation>抽出</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>総数</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>ReLoad</source>
        <translation>再読込</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Add Address</source>
        <translation>ｱﾄﾞﾚｽ追加</translation>
    </message>
    <message>
        <source>Del Address</source>
        <translation>ｱﾄﾞﾚｽ削除</translation>
    </message>
    <message>
        <source>Save Address Order</source>
        <translation>並び自動変更</translation>
    </message>
    <message>
        <source>Add Group</source>
        <translation>グループ追加</translation>
    </message>
    <message>
        <source>Group Edit</source>
        <translation>グループ編集</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Export Text File</source>
        <translation>ﾃｷｽﾄﾌｧｲﾙ出力</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>インポート</translation>
    </message>
    <message>
        <source>Export CSV File</source>
        <translation>CSV 出力</translation>
    </message>
    <message>
        <source>Export vCard File</source>
        <translation>vCard 出力</translation>
    </message>
    <message>
        <source>Export LDIF File</source>
        <translation>LDIF 出力</translation>
    </message>
    <message>
        <source>Send to &quot;%1&quot;</source>
        <translation>&quot;%1&quot; へ送信</translation>
    </message>
    <message>
        <source>No Hit Address</source>
        <translation>該当するアドレスはありません</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>フォルダ</translation>
    </message>
    <message>
        <source>shown</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>not shown</source>
        <translation>非表示</translation>
    </message>
    <message>
        <source>　Mail Address</source>
        <translation>　メールアドレス</translation>
    </message>
    <message>
        <source>　Name</source>
        <translation>　名前</translation>
    </message>
    <message>
        <source>　Note</source>
        <translation>　備考</translation>
    </message>
    <message>
        <source>　NicName</source>
        <translation>　ニックネーム</translation>
    </message>
    <message>
        <source>↓Mail Address</source>
        <translation>↓メールアドレス</translation>
    </message>
    <message>
        <source>↓Name</source>
        <translation>↓名前</translation>
    </message>
    <message>
        <source>↓Note</source>
        <translation>↓備考</translation>
    </message>
    <message>
        <source>↓NicName</source>
        <translation>↓ニックネーム</translation>
    </message>
    <message>
        <source>↑Mail Address</source>
        <translation>↑メールアドレス</translation>
    </message>
    <message>
        <source>↑Name</source>
        <translation>↑名前</translation>
    </message>
    <message>
        <source>↑Note</source>
        <translation>↑備考</translation>
    </message>
    <message>
        <source>↑NicName</source>
        <translation>↑ニックネーム</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>同期</translation>
    </message>
</context>
<context>
    <name>CardEditor</name>
    <message>
        <source>Ostra Address Book Manager ViewWindow</source>
        <translation>Ostra アドレス帳マネージャ ビューウィンドウ</translation>
    </message>
    <message>
        <source>Entry Group</source>
        <translation>所属グループ</translation>
    </message>
    <message>
        <source>(&amp;S)Std</source>
        <translation>(&amp;S)標準</translation>
    </message>
    <message>
        <source>(&amp;V)Ext</source>
        <translation>(&amp;V)拡張</translation>
    </message>
    <message>
        <source>(&amp;K) OK</source>
        <translation>(&amp;K) OK</translation>
    </message>
    <message>
        <source>Mail Addr</source>
        <translation>メールアドレス</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Public-Key</source>
        <translation>公開鍵</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>NicName</source>
        <translation>ニックネーム</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>住所</translation>
    </message>
    <message>
        <source>Tel</source>
        <translation>電話</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>FAX</translation>
    </message>
    <message>
        <source>PHS</source>
        <translation>PHS</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>備考</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>セクション</translation>
    </message>
    <message>
        <source>SecName</source>
        <translation>セクション名</translation>
    </message>
    <message>
        <source>Add(&amp;A)</source>
        <translation>追加(&amp;A)</translation>
    </message>
    <message>
        <source>OK(&amp;Y)</source>
        <translation>OK(&amp;Y)</translation>
    </message>
    <message>
        <source>Delete(&amp;D)</source>
        <translation>削除(&amp;D)</translation>
    </message>
    <message>
        <source>Mail Address</source>
        <translation>メールアドレス</translation>
    </message>
    <message>
        <source>Family</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>TimeZone</source>
        <translation>タイムゾーン</translation>
    </message>
    <message>
        <source>Company/Team</source>
        <translation>会社・組織</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>肩書き</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>役割</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>誕生日</translation>
    </message>
    <message>
        <source>Geographic</source>
        <translation>位置情報</translation>
    </message>
    <message>
        <source>Logo Image</source>
        <translation>ロゴ画像</translation>
    </message>
    <message>
        <source>Mailer</source>
        <translation>メーラー</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>写真</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>Read-only: no group below the top level holds it, so it is never saved.</source>
        <translation>読み取り専用: 最上位より下のどのグループにも属していないため、保存されません。</translation>
    </message>
    <message>
        <source>member</source>
        <translation>所属</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>フォルダ</translation>
    </message>
    <message>
        <source>not a member</source>
        <translation>非所属</translation>
    </message>
</context>
<context>
    <name>SectionFields</name>
    <message>
        <source>Spec</source>
        <translation>種別</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>データ</translation>
    </message>
    <message>
        <source>Family</source>
        <translation>姓</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>名</translation>
    </message>
    <message>
        <source>Mid Name</source>
        <translation>ミドルネーム</translation>
    </message>
    <message>
        <source>ZIP</source>
        <translation>郵便番号</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>国</translation>
    </message>
    <message>
        <source>Prefecture</source>
        <translation>都道府県</translation>
    </message>
    <message>
        <source>City</source>
        <translation>市区町村</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>番地</translation>
    </message>
    <message>
        <source>Office</source>
        <translation>建物</translation>
    </message>
    <message>
        <source>Ext</source>
        <translation>拡張</translation>
    </message>
    <message>
        <source>Company/Team</source>
        <translation>会社・組織</translation>
    </message>
    <message>
        <source>Post</source>
        <translation>部署</translation>
    </message>
    <message>
        <source>Sec Name</source>
        <translation>セクション名</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>会社</translation>
    </message>
</context>
<context>
    <name>SearchDialog</name>
    <message>
        <source>Ostra Address Book Manager</source>
        <translation>Ostra アドレス帳マネージャ</translation>
    </message>
    <message>
        <source>String(&amp;S)</source>
        <translation>検索文字(&amp;S)</translation>
    </message>
    <message>
        <source>Search(&amp;G)</source>
        <translation>検索(&amp;G)</translation>
    </message>
    <message>
        <source>Cancel(&amp;C)</source>
        <translation>ｷｬﾝｾﾙ(&amp;C)</translation>
    </message>
    <message>
        <source>Tag Select(&amp;T)</source>
        <translation>検索項目(&amp;T)</translation>
    </message>
    <message>
        <source>Search Area(&amp;A)</source>
        <translation>検索範囲(&amp;A)</translation>
    </message>
    <message>
        <source>Search in previous</source>
        <translation>絞り込み検索</translation>
    </message>
    <message>
        <source>in all data</source>
        <translation>全範囲</translation>
    </message>
    <message>
        <source>in default group</source>
        <translation>表示ｸﾞﾙｰﾌﾟ内</translation>
    </message>
    <message>
        <source>Process</source>
        <translation>処理(&amp;R)</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新規</translation>
    </message>
    <message>
        <source>Character(&amp;J)</source>
        <translation>文字を(&amp;J)</translation>
    </message>
    <message>
        <source>Include</source>
        <translation>含む</translation>
    </message>
    <message>
        <source>WithOut</source>
        <translation>含まない</translation>
    </message>
    <message>
        <source>&amp;U：Ignore Case</source>
        <translation>&amp;U：大文字小文字を同一視</translation>
    </message>
    <message>
        <source>Mail Address</source>
        <translation>ﾒｰﾙｱﾄﾞﾚｽ</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前･姓名</translation>
    </message>
    <message>
        <source>Nic Name</source>
        <translation>ﾆｯｸﾈｰﾑ</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>備考</translation>
    </message>
    <message>
        <source>Public-Key</source>
        <translation>Public-Key</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>関連URL</translation>
    </message>
    <message>
        <source>ZIP</source>
        <translation>郵便番号</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>住所</translation>
    </message>
    <message>
        <source>Tel,Fax</source>
        <translation>Tel,Fax 等</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>所属組織</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>誕生日</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>その他</translation>
    </message>
</context>
<context>
    <name>GroupWindow</name>
    <message>
        <source>Ostra Address Book Manager Group Window</source>
        <translation>Ostra アドレス帳マネージャ グループウィンドウ</translation>
    </message>
    <message>
        <source>Ret(&amp;X)</source>
        <translation>戻る(&amp;X)</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>グループ</translation>
    </message>
    <message>
        <source>Add(&amp;G)</source>
        <translation>追加(&amp;G)</translation>
    </message>
    <message>
        <source>Del(&amp;K)</source>
        <translation>削除(&amp;K)</translation>
    </message>
    <message>
        <source>Rename(&amp;R)</source>
        <translation>名前変更(&amp;R)</translation>
    </message>
    <message>
        <source>Nic&amp;Name</source>
        <translation>ﾆｯｸﾈｰﾑ(&amp;N)</translation>
    </message>
    <message>
        <source>GroupName</source>
        <translation>グループ名</translation>
    </message>
    <message>
        <source>NicName</source>
        <translation>ニックネーム</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Written at the next save</source>
        <translation>次の保存で書き込まれます</translation>
    </message>
</context>
<context>
    <name>OptionWindow</name>
    <message>
        <source>Ostra Address Book Manager Option Setup</source>
        <translation>Ostra アドレス帳マネージャ オプション設定</translation>
    </message>
    <message>
        <source>Ret(&amp;X)</source>
        <translation>戻る(&amp;X)</translation>
    </message>
    <message>
        <source>Pritn(&amp;P)</source>
        <translation>印刷(&amp;P)</translation>
    </message>
    <message>
        <source>Import(&amp;R)</source>
        <translation>インポート(&amp;R)</translation>
    </message>
    <message>
        <source>Address Format of Mail(&amp;M)</source>
        <translation>メール送信時のアドレス形式(&amp;M)</translation>
    </message>
    <message>
        <source>Address combine method(&amp;C)</source>
        <translation>アドレスの統合の方法(&amp;C)</translation>
    </message>
    <message>
        <source>Same Addr,Name,Nic</source>
        <translation>ｱﾄﾞﾚｽ・名前・ﾆｯｸﾈｰﾑが一致</translation>
    </message>
    <message>
        <source>Same Address</source>
        <translation>ｱﾄﾞﾚｽのみが一致</translation>
    </message>
    <message>
        <source>Export Type</source>
        <translation>エキスポート形式</translation>
    </message>
    <message>
        <source>Text of Print Layout</source>
        <translation>プリント様式テキスト</translation>
    </message>
    <message>
        <source>Text of CSV Format</source>
        <translation>CSV形式テキスト</translation>
    </message>
    <message>
        <source>Export(&amp;E)</source>
        <translation>エキスポート(&amp;E)</translation>
    </message>
    <message>
        <source>Accounts(&amp;A)</source>
        <translation>アカウント(&amp;A)</translation>
    </message>
</context>
<context>
    <name>PrintSetup</name>
    <message>
        <source>Ostra Address Book Manager Print Setup</source>
        <translation>Ostra アドレス帳マネージャ 印刷設定</translation>
    </message>
    <message>
        <source>Ret(&amp;X)</source>
        <translation>戻る(&amp;X)</translation>
    </message>
    <message>
        <source>Print(&amp;P)</source>
        <translation>印刷(&amp;P)</translation>
    </message>
    <message>
        <source>Export(&amp;P)</source>
        <translation>出力(&amp;P)</translation>
    </message>
    <message>
        <source>ClipBoard(&amp;C)</source>
        <translation>クリップボード(&amp;C)</translation>
    </message>
    <message>
        <source>PreView(&amp;V)</source>
        <translation>プレビュー(&amp;V)</translation>
    </message>
    <message>
        <source>Print Target (&amp;T)</source>
        <translation>印刷対象(&amp;T)</translation>
    </message>
    <message>
        <source>Already Extracted</source>
        <translation>抽出済みのデータ</translation>
    </message>
    <message>
        <source>All Data Every Group</source>
        <translation>各グループの全データ</translation>
    </message>
    <message>
        <source>Print Format (&amp;F)</source>
        <translation>印刷形式(&amp;F)</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>簡易</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>詳細</translation>
    </message>
    <message>
        <source>SelAll(&amp;A)</source>
        <translation>全選択(&amp;A)</translation>
    </message>
    <message>
        <source>DeSel(&amp;U)</source>
        <translation>全解除(&amp;U)</translation>
    </message>
    <message>
        <source>Print Layout</source>
        <translation>印刷レイアウト</translation>
    </message>
    <message>
        <source>Magnify(&amp;%)</source>
        <translation>倍率(&amp;%)</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Memory(&amp;M)</source>
        <translation>記憶(&amp;M)</translation>
    </message>
    <message>
        <source>Initial(&amp;I)</source>
        <translation>初期値(&amp;I)</translation>
    </message>
    <message>
        <source>Ret(&amp;R)</source>
        <translation>戻る(&amp;R)</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>空白</translation>
    </message>
    <message>
        <source>Mail Address</source>
        <translation>メールアドレス</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>備考</translation>
    </message>
    <message>
        <source>Nic Name</source>
        <translation>ニックネーム</translation>
    </message>
    <message>
        <source>Zip</source>
        <translation>郵便番号</translation>
    </message>
    <message>
        <source>Home Address</source>
        <translation>自宅住所</translation>
    </message>
    <message>
        <source>Tel</source>
        <translation>電話</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>FAX</translation>
    </message>
    <message>
        <source>PHS</source>
        <translation>PHS</translation>
    </message>
    <message>
        <source>PGP User-ID</source>
        <translation>PGP ユーザーID</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Other Address
Famiry,Given Name
TEL
URL</source>
        <translation>その他のアドレス
姓,名
TEL
URL</translation>
    </message>
    <message>
        <source>Note
Home Address
PublicKey
Others</source>
        <translation>備考
自宅住所
公開鍵
その他</translation>
    </message>
    <message>
        <source>%1 page</source>
        <translation>%1 ページ</translation>
    </message>
    <message>
        <source>First page (Ctrl+Home)</source>
        <translation>最初のページ (Ctrl+Home)</translation>
    </message>
    <message>
        <source>Previous page (PgUp)</source>
        <translation>前のページ (PgUp)</translation>
    </message>
    <message>
        <source>Next page (PgDn)</source>
        <translation>次のページ (PgDn)</translation>
    </message>
    <message>
        <source>Last page (Ctrl+End)</source>
        <translation>最後のページ (Ctrl+End)</translation>
    </message>
    <message>
        <source>Page %1 / %2</source>
        <translation>%1 / %2 ページ</translation>
    </message>
</context>
<context>
    <name>ImportWindow</name>
    <message>
        <source>Ostra Address Book Manager Import</source>
        <translation>Ostra アドレス帳マネージャ インポート</translation>
    </message>
    <message>
        <source>Ret(&amp;X)</source>
        <translation>戻る(&amp;X)</translation>
    </message>
    <message>
        <source>File Select(&amp;S)</source>
        <translation>ファイル選択(&amp;S)</translation>
    </message>
    <message>
        <source>Execute(&amp;G)</source>
        <translation>実行(&amp;G)</translation>
    </message>
    <message>
        <source>Field Priority</source>
        <translation>項目の優先順位</translation>
    </message>
    <message>
        <source>^ &amp;B</source>
        <translation>^ &amp;B</translation>
    </message>
    <message>
        <source>v &amp;N</source>
        <translation>v &amp;N</translation>
    </message>
    <message>
        <source>Display Record(&amp;R)</source>
        <translation>表示レコード(&amp;R)</translation>
    </message>
    <message>
        <source>Input Template</source>
        <translation>入力テンプレート</translation>
    </message>
    <message>
        <source>File：</source>
        <translation>ファイル：</translation>
    </message>
    <message>
        <source>Source field</source>
        <translation>元の項目</translation>
    </message>
    <message>
        <source>Ostra Section</source>
        <translation>Ostra のセクション</translation>
    </message>
    <message>
        <source>Encoding(&amp;E)</source>
        <translation>文字コード(&amp;E)</translation>
    </message>
    <message>
        <source>Folder(&amp;D)...</source>
        <translation>フォルダ(&amp;D)...</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Delimiter(&amp;L)</source>
        <translation>区切り文字(&amp;L)</translation>
    </message>
    <message>
        <source>Comma</source>
        <translation>カンマ</translation>
    </message>
    <message>
        <source>Semicolon</source>
        <translation>セミコロン</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>タブ</translation>
    </message>
    <message>
        <source>header</source>
        <translation>見出し行あり</translation>
    </message>
    <message>
        <source>no header</source>
        <translation>見出し行なし</translation>
    </message>
    <message>
        <source>Importing...</source>
        <translation>インポート中...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>&amp;1) Any CSV File</source>
        <translation>&amp;1) 任意の CSV ファイル</translation>
    </message>
    <message>
        <source>&amp;2) Outlook Express Ver4</source>
        <translation>&amp;2) Outlook Express Ver4</translation>
    </message>
    <message>
        <source>&amp;3) Netscape Comunicator Ver4</source>
        <translation>&amp;3) Netscape Comunicator Ver4</translation>
    </message>
    <message>
        <source>&amp;4) Ostra! Ver1.xx</source>
        <translation>&amp;4) Ostra! Ver1.xx</translation>
    </message>
    <message>
        <source>&amp;5) AL-MAIL32</source>
        <translation>&amp;5) AL-MAIL32</translation>
    </message>
    <message>
        <source>&amp;6) EdMax</source>
        <translation>&amp;6) EdMax</translation>
    </message>
    <message>
        <source>&amp;7) Datula</source>
        <translation>&amp;7) Datula</translation>
    </message>
    <message>
        <source>&amp;8) vCard File</source>
        <translation>&amp;8) vCard ファイル</translation>
    </message>
    <message>
        <source>&amp;9) LDIF File</source>
        <translation>&amp;9) LDIF ファイル</translation>
    </message>
    <message>
        <source>(Ignore)</source>
        <translation>(無視)</translation>
    </message>
    <message>
        <source>Group Name</source>
        <translation>グループ名</translation>
    </message>
    <message>
        <source>Mail Address</source>
        <translation>メールアドレス</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Last name</source>
        <translation>姓</translation>
    </message>
    <message>
        <source>First name</source>
        <translation>名</translation>
    </message>
    <message>
        <source>Middle name</source>
        <translation>ミドルネーム</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>肩書き</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>備考</translation>
    </message>
    <message>
        <source>Nic name</source>
        <translation>ニックネーム</translation>
    </message>
    <message>
        <source>office:Zip</source>
        <translation>勤務先:郵便番号</translation>
    </message>
    <message>
        <source>office:Country</source>
        <translation>勤務先:国</translation>
    </message>
    <message>
        <source>office:Prefectures</source>
        <translation>勤務先:都道府県</translation>
    </message>
    <message>
        <source>office:Cities</source>
        <translation>勤務先:市区町村</translation>
    </message>
    <message>
        <source>office:Number</source>
        <translation>勤務先:番地</translation>
    </message>
    <message>
        <source>office:Office</source>
        <translation>勤務先:建物</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>所属組織</translation>
    </message>
    <message>
        <source>Org:Position</source>
        <translation>所属:役職</translation>
    </message>
    <message>
        <source>Tel</source>
        <translation>電話</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>FAX</translation>
    </message>
    <message>
        <source>PHS</source>
        <translation>PHS</translation>
    </message>
    <message>
        <source>Home:Zip</source>
        <translation>自宅:郵便番号</translation>
    </message>
    <message>
        <source>Home:Country</source>
        <translation>自宅:国</translation>
    </message>
    <message>
        <source>Home:Prefectures</source>
        <translation>自宅:都道府県</translation>
    </message>
    <message>
        <source>Home:Cities</source>
        <translation>自宅:市区町村</translation>
    </message>
    <message>
        <source>Home:Number</source>
        <translation>自宅:番地</translation>
    </message>
    <message>
        <source>Home:Tel</source>
        <translation>自宅:電話</translation>
    </message>
    <message>
        <source>PGP ID</source>
        <translation>PGP ID</translation>
    </message>
    <message>
        <source>Other Mail Address</source>
        <translation>その他のメールアドレス</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>携帯電話</translation>
    </message>
    <message>
        <source>Pager</source>
        <translation>ポケットベル</translation>
    </message>
    <message>
        <source>Other Tel</source>
        <translation>その他の電話</translation>
    </message>
    <message>
        <source>Home:Fax</source>
        <translation>自宅:FAX</translation>
    </message>
    <message>
        <source>Home:Street 2</source>
        <translation>自宅:番地2</translation>
    </message>
    <message>
        <source>Home:PO Box</source>
        <translation>自宅:私書箱</translation>
    </message>
    <message>
        <source>office:PO Box</source>
        <translation>勤務先:私書箱</translation>
    </message>
    <message>
        <source>Other:Zip</source>
        <translation>その他:郵便番号</translation>
    </message>
    <message>
        <source>Other:Country</source>
        <translation>その他:国</translation>
    </message>
    <message>
        <source>Other:Prefectures</source>
        <translation>その他:都道府県</translation>
    </message>
    <message>
        <source>Other:Cities</source>
        <translation>その他:市区町村</translation>
    </message>
    <message>
        <source>Other:Number</source>
        <translation>その他:番地</translation>
    </message>
    <message>
        <source>Other:Street 2</source>
        <translation>その他:番地2</translation>
    </message>
    <message>
        <source>Other:PO Box</source>
        <translation>その他:私書箱</translation>
    </message>
    <message>
        <source>Name Prefix</source>
        <translation>敬称</translation>
    </message>
    <message>
        <source>Name Suffix</source>
        <translation>敬称(後)</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>誕生日</translation>
    </message>
    <message>
        <source>Birth Year</source>
        <translation>誕生年</translation>
    </message>
    <message>
        <source>Birth Month</source>
        <translation>誕生月</translation>
    </message>
    <message>
        <source>Birth Day</source>
        <translation>誕生日(日)</translation>
    </message>
    <message>
        <source>Other Group Name</source>
        <translation>その他のグループ名</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>office:Street 2</source>
        <translation>勤務先:番地2</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
</context>
<context>
    <name>OutsideChangeWatcher</name>
    <message>
        <source>&amp;Merge now</source>
        <translation>今すぐ統合(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Ignore until saving</source>
        <translation>保存まで無視(&amp;I)</translation>
    </message>
    <message>
        <source>Another program changed the address files of %1.</source>
        <translation>%1 のアドレスファイルが他のプログラムによって変更されました。</translation>
    </message>
    <message>
        <source>Merge the change into memory now, or leave it until saving asks about it?</source>
        <translation>変更を今すぐメモリに統合しますか? それとも保存時の確認まで保留しますか?</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Data Modified
Are you save?</source>
        <translation>データが変更されています
保存しますか?</translation>
    </message>
    <message>
        <source>No Hit Address</source>
        <translation>該当するアドレスはありません</translation>
    </message>
    <message>
        <source>Add Address Group</source>
        <translation>アドレスグループの追加</translation>
    </message>
    <message>
        <source>Enter Group Name</source>
        <translation>グループ名を入力して下さい</translation>
    </message>
    <message>
        <source>Add New Group</source>
        <translation>新しいグループの追加</translation>
    </message>
    <message>
        <source>Enter Group New Name</source>
        <translation>新しいグループ名を入力して下さい</translation>
    </message>
    <message>
        <source>Modify Group Name</source>
        <translation>グループ名の変更</translation>
    </message>
    <message>
        <source>Modify NicName</source>
        <translation>ニックネームの変更</translation>
    </message>
    <message>
        <source>Enter NicName</source>
        <translation>ニックネームを入力して下さい</translation>
    </message>
    <message>
        <source>No card is shown: check the groups to export first.</source>
        <translation>表示中のアドレスがありません。先に出力するグループをチェックして下さい。</translation>
    </message>
    <message>
        <source>Write the CSV file in UTF-8 (with a byte-order mark, as spreadsheet programs expect) or in Shift-JIS (CP932)?</source>
        <translation>CSV ファイルを UTF-8 (表計算ソフトが求めるバイトオーダーマーク付き) と Shift-JIS (CP932) のどちらで書き出しますか?</translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>Shift-JIS</source>
        <translation>Shift-JIS</translation>
    </message>
    <message>
        <source>Sec Name must be a property name without &quot;:&quot; and &quot;;&quot;.</source>
        <translation>セクション名には &quot;:&quot; と &quot;;&quot; を含まないプロパティ名を指定して下さい。</translation>
    </message>
    <message>
        <source>Delete this section. Okay?</source>
        <translation>このセクションを削除します。よろしいですか?</translation>
    </message>
    <message>
        <source>The group tree is empty: there is no folder to import into.</source>
        <translation>グループツリーが空です。インポート先のフォルダがありません。</translation>
    </message>
    <message>
        <source>No Print Data !</source>
        <translation>印刷データがありません !</translation>
    </message>
    <message>
        <source>Can not start printing.</source>
        <translation>印刷を開始できません。</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>印刷に失敗しました。</translation>
    </message>
    <message>
        <source>The address book stores Japanese Shift-JIS (CP932) text, which cannot hold these characters:
%1

Please replace them. Nothing was changed.</source>
        <translation>アドレス帳は日本語の Shift-JIS (CP932) で保存されるため、次の文字は保存できません:
%1

これらの文字を置き換えて下さい。何も変更していません。</translation>
    </message>
    <message>
        <source>CSV files</source>
        <translation>CSV ファイル</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>テキストファイル</translation>
    </message>
    <message>
        <source>vCard files</source>
        <translation>vCard ファイル</translation>
    </message>
    <message>
        <source>LDIF files</source>
        <translation>LDIF ファイル</translation>
    </message>
    <message>
        <source>ALMAIL files</source>
        <translation>ALMAIL ファイル</translation>
    </message>
    <message>
        <source>Datula Address Files</source>
        <translation>Datula アドレスファイル</translation>
    </message>
    <message>
        <source>%1
File open error</source>
        <translation>%1
ファイルを開けません</translation>
    </message>
    <message>
        <source>%1
File read error</source>
        <translation>%1
ファイルを読み込めません</translation>
    </message>
    <message>
        <source>%1
This is a folder, not a file</source>
        <translation>%1
ファイルではなくフォルダです</translation>
    </message>
    <message>
        <source>%1
Not a file (a device or socket)</source>
        <translation>%1
ファイルではありません (デバイスまたはソケット)</translation>
    </message>
    <message>
        <source>%1
File too large (over 1 GiB)</source>
        <translation>%1
ファイルが大きすぎます (1 GiB を超えています)</translation>
    </message>
    <message>
        <source>%1
File create error</source>
        <translation>%1
ファイルを作成できません</translation>
    </message>
    <message>
        <source>%1
Can not delete old file.</source>
        <translation>%1
古いファイルを削除できません。</translation>
    </message>
    <message>
        <source>%1
File create error
%2</source>
        <translation>%1
ファイルを作成できません
%2</translation>
    </message>
    <message>
        <source>%1
Can not delete old file.
%2</source>
        <translation>%1
古いファイルを削除できません。
%2</translation>
    </message>
    <message>
        <source>%1
Folder read error</source>
        <translation>%1
フォルダを読み込めません</translation>
    </message>
    <message>
        <source>%1
An address file whose name is neither UTF-8 nor Shift-JIS is in the way</source>
        <translation>%1
名前が UTF-8 でも Shift-JIS でもないアドレスファイルがあるため、保存できません</translation>
    </message>
    <message>
        <source>%1
Not saved: some of its address files could not be read. Reload when they can be.</source>
        <translation>%1
保存していません: 読み込めなかったアドレスファイルがあります。読み込めるようになってから再読み込みしてください。</translation>
    </message>
    <message>
        <source>%1
The address book is being saved by another window or command. Try again.</source>
        <translation>%1
アドレス帳は別のウィンドウまたはコマンドが保存中です。もう一度お試しください。</translation>
    </message>
    <message>
        <source>%1
Group is modified by Q7
Are you reload?
(Yes: the changes made by another program are merged.)</source>
        <translation>%1
グループが Q7 によって変更されています
読み込み直しますか?
(はい: 別のプログラムによる変更を取り込みます。)</translation>
    </message>
    <message>
        <source>%1
Group is modified by Q7
Are you reload?</source>
        <translation>%1
グループが Q7 によって変更されています
読み込み直しますか?</translation>
    </message>
    <message>
        <source>%1
No column holds e-mail addresses: map the column of the addresses to &quot;Mail Address&quot;.</source>
        <translation>%1
メールアドレスを持つ列がありません。アドレスの列を「メールアドレス」に割り当ててください。</translation>
    </message>
    <message>
        <source>no &quot;@&quot; in the e-mail address</source>
        <translation>メールアドレスに「@」がありません</translation>
    </message>
    <message>
        <source>%1
No vCard (BEGIN:VCARD) in this file.</source>
        <translation>%1
このファイルには vCard (BEGIN:VCARD) がありません。</translation>
    </message>
    <message>
        <source>%1
No LDIF entry (dn:) in this file.</source>
        <translation>%1
このファイルには LDIF のエントリ (dn:) がありません。</translation>
    </message>
    <message>
        <source>Group[%1] is can not convert</source>
        <translation>グループ[%1]は変換できません</translation>
    </message>
    <message>
        <source>File &quot;%1.adr&quot; File read error</source>
        <translation>ファイル &quot;%1.adr&quot; を読み込めません</translation>
    </message>
    <message>
        <source>File &quot;%1.adr&quot; This is a folder, not a file</source>
        <translation>&quot;%1.adr&quot; はファイルではなくフォルダです</translation>
    </message>
    <message>
        <source>File &quot;%1.adr&quot; Not a file (a device or socket)</source>
        <translation>&quot;%1.adr&quot; はファイルではありません (デバイスまたはソケット)</translation>
    </message>
    <message>
        <source>File &quot;%1.adr&quot; File too large (over 1 GiB)</source>
        <translation>ファイル &quot;%1.adr&quot; が大きすぎます (1 GiB を超えています)</translation>
    </message>
    <message>
        <source>File &quot;%1.adr&quot; File open error</source>
        <translation>ファイル &quot;%1.adr&quot; を開けません</translation>
    </message>
    <message>
        <source>%1 cards written to
%2</source>
        <translation>%1 件のアドレスを書き出しました
%2</translation>
    </message>
    <message>
        <source>%1
%2
Address Delete Okay?</source>
        <translation>%1
%2
アドレスを削除します。よろしいですか?</translation>
    </message>
    <message>
        <source>%1
has Chiled Group. Can net Delete.</source>
        <translation>%1
子グループがあるため削除できません。</translation>
    </message>
    <message>
        <source>%1
to delete. Are you Okey?</source>
        <translation>%1
を削除します。よろしいですか?</translation>
    </message>
    <message>
        <source>%1
Has %2 件所属しています
先に所属を抹消して下さい。</source>
        <translation>%1
%2 件所属しています
先に所属を抹消して下さい。</translation>
    </message>
    <message>
        <source>%1
Delete from disk. Are you Okey?</source>
        <translation>%1
をディスクから削除します。よろしいですか?</translation>
    </message>
    <message>
        <source>%1
Can not rename folder.</source>
        <translation>%1
フォルダの名前を変更できません。</translation>
    </message>
    <message>
        <source>Group&lt;%1&gt;can not be used as a folder name.</source>
        <translation>グループ&lt;%1&gt;はフォルダ名に使えません。</translation>
    </message>
    <message>
        <source>Group&lt;%1&gt;is already exist.</source>
        <translation>グループ&lt;%1&gt;は既にあります。</translation>
    </message>
    <message>
        <source>%1 is not execute.</source>
        <translation>%1 を実行できません。</translation>
    </message>
    <message>
        <source>The address book folder was not found. Choose the mail client's data folder (the folder that holds &quot;AddrBook&quot;), or start with an empty book?
%1</source>
        <translation>アドレス帳のフォルダが見つかりません。メールソフトのデータフォルダ (&quot;AddrBook&quot; のあるフォルダ) を選びますか? それとも空のアドレス帳で始めますか?
%1</translation>
    </message>
    <message>
        <source>Choose Folder...</source>
        <translation>フォルダを選ぶ...</translation>
    </message>
    <message>
        <source>Empty Book</source>
        <translation>空のアドレス帳</translation>
    </message>
    <message>
        <source>Some cards could not be imported:</source>
        <translation>インポートできなかったアドレスがあります:</translation>
    </message>
    <message>
        <source>Some characters cannot be held in Shift-JIS and were replaced by &quot;?&quot;:</source>
        <translation>Shift-JIS で保存できない文字があり、&quot;?&quot; に置き換えました:</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... ほか %1 件</translation>
    </message>
    <message>
        <source>no e-mail address</source>
        <translation>メールアドレスがありません</translation>
    </message>
    <message>
        <source>control character in the e-mail address</source>
        <translation>メールアドレスに制御文字があります</translation>
    </message>
    <message>
        <source>unreadable LDIF record, left out</source>
        <translation>読めない LDIF レコードのため読み込みませんでした</translation>
    </message>
    <message>
        <source>value given as a URL (:&lt;), not read</source>
        <translation>URL で指定された値 (:&lt;) は読み込みませんでした</translation>
    </message>
    <message>
        <source>change record, not an entry: left out</source>
        <translation>変更レコード (エントリではない) のため読み込みませんでした</translation>
    </message>
    <message>
        <source>Some folders or files of the address book were skipped:</source>
        <translation>アドレス帳の一部のフォルダまたはファイルを読み込みませんでした:</translation>
    </message>
    <message>
        <source>Folder read error</source>
        <translation>フォルダを読み込めません</translation>
    </message>
    <message>
        <source>Name is neither UTF-8 nor Shift-JIS</source>
        <translation>名前が UTF-8 でも Shift-JIS でもありません</translation>
    </message>
    <message>
        <source>(%1 more)</source>
        <translation>(ほか %1 件)</translation>
    </message>
    <message>
        <source>Folders nested more than %1 levels deep are not loaded</source>
        <translation>%1 階層より深いフォルダは読み込みません</translation>
    </message>
    <message>
        <source>The server could not be reached</source>
        <translation>サーバーに接続できません</translation>
    </message>
    <message>
        <source>The server did not answer in time</source>
        <translation>サーバーが時間内に応答しませんでした</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>中止しました</translation>
    </message>
    <message>
        <source>Wrong user name or password</source>
        <translation>ユーザー名またはパスワードが違います</translation>
    </message>
    <message>
        <source>no e-mail address</source>
        <translation>メールアドレスがありません</translation>
    </message>
    <message>
        <source>e-mail address with characters CP932 cannot hold</source>
        <translation>CP932で表せない文字を含むメールアドレス</translation>
    </message>
    <message>
        <source>e-mail address another server card has</source>
        <translation>サーバーの別のカードと同じメールアドレス</translation>
    </message>
    <message>
        <source>no UID</source>
        <translation>UIDがありません</translation>
    </message>
    <message>
        <source>The collection on the server is empty, but cards were synced with it before. Nothing was deleted.</source>
        <translation>サーバーのアドレス帳が空ですが、以前にカードを同期しています。何も削除していません。</translation>
    </message>
    <message>
        <source>The collection was not found on the server.</source>
        <translation>サーバーにアドレス帳が見つかりません。</translation>
    </message>
    <message>
        <source>This sync would delete more than half of the group's cards. Nothing was deleted.</source>
        <translation>この同期ではグループのカードの半分を超えて削除されます。何も削除していません。</translation>
    </message>
    <message>
        <source>The sync was cancelled.</source>
        <translation>同期を中止しました。</translation>
    </message>
    <message>
        <source>The group could not be saved.</source>
        <translation>グループを保存できませんでした。</translation>
    </message>
    <message>
        <source>The sync state could not be written.</source>
        <translation>同期の状態を書き込めませんでした。</translation>
    </message>
    <message>
        <source>The server refused the request</source>
        <translation>サーバーが要求を拒否しました</translation>
    </message>
    <message>
        <source>Not found on the server</source>
        <translation>サーバーに見つかりません</translation>
    </message>
    <message>
        <source>The card was changed on the server meanwhile</source>
        <translation>その間にサーバー上でカードが変更されました</translation>
    </message>
    <message>
        <source>The server refused the card as a conflict</source>
        <translation>サーバーがカードを競合として拒否しました</translation>
    </message>
    <message>
        <source>The server no longer knows the sync state</source>
        <translation>サーバーが同期の状態を保持していません</translation>
    </message>
    <message>
        <source>The server&apos;s certificate was refused</source>
        <translation>サーバーの証明書を拒否しました</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be read</source>
        <translation>サーバーの応答を読み取れません</translation>
    </message>
    <message>
        <source>The server reported an error</source>
        <translation>サーバーがエラーを返しました</translation>
    </message>
    <message>
        <source>%1 groups saved</source>
        <translation>%1 個のグループを保存しました</translation>
    </message>
    <message>
        <source>1 group saved</source>
        <translation>1 個のグループを保存しました</translation>
    </message>
    <message>
        <source>Nothing to save</source>
        <translation>保存する変更はありません</translation>
    </message>
    <message>
        <source>Save failed: %1</source>
        <translation>保存できませんでした: %1</translation>
    </message>
    <message>
        <source>Address book reloaded from %1</source>
        <translation>%1 からアドレス帳を読み直しました</translation>
    </message>
    <message>
        <source>Import cancelled: %1 cards imported into %2</source>
        <translation>インポートを中止しました: %1 件のアドレスを %2 に取り込みました</translation>
    </message>
    <message>
        <source>Import cancelled: 1 card imported into %1</source>
        <translation>インポートを中止しました: 1 件のアドレスを %1 に取り込みました</translation>
    </message>
    <message>
        <source>Import failed: %1 cards imported into %2</source>
        <translation>インポートできませんでした: %1 件のアドレスを %2 に取り込みました</translation>
    </message>
    <message>
        <source>Import failed: 1 card imported into %1</source>
        <translation>インポートできませんでした: 1 件のアドレスを %1 に取り込みました</translation>
    </message>
    <message>
        <source>Import failed: %1</source>
        <translation>インポートできませんでした: %1</translation>
    </message>
    <message>
        <source>%1 cards imported into %2</source>
        <translation>%1 件のアドレスを %2 に取り込みました</translation>
    </message>
    <message>
        <source>1 card imported into %1</source>
        <translation>1 件のアドレスを %1 に取り込みました</translation>
    </message>
    <message>
        <source>%1 cards written to %2</source>
        <translation>%1 件のアドレスを %2 に書き出しました</translation>
    </message>
    <message>
        <source>1 card written to %1</source>
        <translation>1 件のアドレスを %1 に書き出しました</translation>
    </message>
    <message>
        <source>Text file written to %1</source>
        <translation>テキストファイル %1 を書き出しました</translation>
    </message>
    <message>
        <source>Export failed: %1</source>
        <translation>書き出せませんでした: %1</translation>
    </message>
    <message>
        <source>%1
The settings cannot be saved in this file: window places and the choices made are lost when the program ends.</source>
        <translation>%1
設定をこのファイルに保存できません。ウィンドウの位置や選んだ設定はプログラムを終了すると失われます。</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>アカウント</translation>
    </message>
    <message>
        <source>Enter a name, a server address (http:// or https://) and a user name.</source>
        <translation>名前、サーバーのアドレス (http:// または https://)、ユーザー名を入力してください。</translation>
    </message>
    <message>
        <source>The sync settings could not be saved.</source>
        <translation>同期の設定を保存できません。</translation>
    </message>
    <message>
        <source>Choose or save an account first.</source>
        <translation>先にアカウントを選ぶか保存してください。</translation>
    </message>
    <message>
        <source>The server named no place for new address books. Find address books from the server's base address first.</source>
        <translation>サーバーが新しいアドレス帳の場所を示していません。先にサーバーの基本アドレスからアドレス帳を探してください。</translation>
    </message>
    <message>
        <source>Name of the new address book:</source>
        <translation>新しいアドレス帳の名前:</translation>
    </message>
    <message>
        <source>The password could not be kept in the password store.</source>
        <translation>パスワードをパスワード保管庫に保存できません。</translation>
    </message>
    <message>
        <source>No address book was found. Create one with &quot;New address book&quot;.</source>
        <translation>アドレス帳が見つかりません。「新しいアドレス帳」で作成してください。</translation>
    </message>
    <message>
        <source>The server %1 shows a certificate that is not trusted:
%2
Accept this certificate for this server?</source>
        <translation>サーバー %1 は信頼されていない証明書を示しています:
%2
このサーバーについてこの証明書を受け入れますか?</translation>
    </message>
    <message>
        <source>%1
Details: %2</source>
        <translation>%1
詳細: %2</translation>
    </message>
    <message>
        <source>Remember the password in the desktop's password store</source>
        <translation>パスワードをデスクトップのパスワード保管庫に記憶する</translation>
    </message>
    <message>
        <source>Account name:</source>
        <translation>アカウント名:</translation>
    </message>
    <message>
        <source>Server address:</source>
        <translation>サーバーのアドレス:</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>ユーザー名:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード:</translation>
    </message>
    <message>
        <source>New account</source>
        <translation>新しいアカウント</translation>
    </message>
    <message>
        <source>Save account(&amp;S)</source>
        <translation>アカウントを保存(&amp;S)</translation>
    </message>
    <message>
        <source>Find address books(&amp;F)</source>
        <translation>アドレス帳を探す(&amp;F)</translation>
    </message>
    <message>
        <source>New address book(&amp;N)</source>
        <translation>新しいアドレス帳(&amp;N)</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>アカウント</translation>
    </message>
    <message>
        <source>Pair(&amp;P)</source>
        <translation>組にする(&amp;P)</translation>
    </message>
    <message>
        <source>Remove pair(&amp;R)</source>
        <translation>組を外す(&amp;R)</translation>
    </message>
    <message>
        <source>Sync(&amp;Y)</source>
        <translation>同期(&amp;Y)</translation>
    </message>
    <message>
        <source>Close(&amp;C)</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>グループ</translation>
    </message>
    <message>
        <source>Address books on the server</source>
        <translation>サーバーのアドレス帳</translation>
    </message>
    <message>
        <source>Synced pairs</source>
        <translation>同期する組</translation>
    </message>
    <message>
        <source>The server %1 shows a certificate that is not trusted:</source>
        <translation>サーバー %1 は信頼されていない証明書を示しています:</translation>
    </message>
    <message>
        <source>Accept this certificate for this server?</source>
        <translation>このサーバーについてこの証明書を受け入れますか?</translation>
    </message>
    <message>
        <source>Password of %1:</source>
        <translation>%1 のパスワード:</translation>
    </message>
    <message>
        <source>Syncing %1</source>
        <translation>%1 を同期しています</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Remember this password in the desktop's password store?</source>
        <translation>このパスワードをデスクトップのパスワード保管庫に記憶しますか?</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>同期</translation>
    </message>
    <message>
        <source>The sync of %1 stopped: %2
Sync anyway?</source>
        <translation>%1 の同期を止めました: %2
それでも同期しますか?</translation>
    </message>
    <message>
        <source>The sync of %1 failed: its account is not set up.</source>
        <translation>%1 を同期できません: アカウントが設定されていません。</translation>
    </message>
    <message>
        <source>The sync of %1 failed: the group is not in this book.</source>
        <translation>%1 を同期できません: このアドレス帳にそのグループがありません。</translation>
    </message>
    <message>
        <source>The sync of %1 failed: %2</source>
        <translation>%1 を同期できません: %2</translation>
    </message>
    <message>
        <source>Cards changed on both sides in %1: %2</source>
        <translation>%1 で両方で変更されたカード: %2</translation>
    </message>
    <message>
        <source>Keep mine</source>
        <translation>こちらを残す</translation>
    </message>
    <message>
        <source>Keep server's</source>
        <translation>サーバーを残す</translation>
    </message>
    <message>
        <source>Sync: %1 sent, %2 received</source>
        <translation>同期: 送信 %1 件、受信 %2 件</translation>
    </message>
    <message>
        <source>Sync failed: %1</source>
        <translation>同期できません: %1</translation>
    </message>
    <message>
        <source>Sent: %1
Received: %2
Deleted here: %3
Deleted on the server: %4
Merged: %5
Conflicts: %6
Held locally with characters replaced: %7
Not kept here: %8</source>
        <translation>送信: %1
受信: %2
こちらで削除: %3
サーバーで削除: %4
統合: %5
競合: %6
文字を置き換えて保持: %7
保持しないカード: %8</translation>
    </message>
    <message>
        <source>No group of this book is set up to sync. Set it up in Accounts.</source>
        <translation>このアドレス帳には同期するグループが設定されていません。アカウントで設定してください。</translation>
    </message>
</context>
</TS>
