// The model factory: by stored type, by interface identifier, by another model's kind.
#include "base/my_exception.h"
#include "model/obiekt_model_fabryka.h"
#include "model/ob_model_barcode_intf.h"
#include "support/fake_label.h"

namespace {
// Checks which model class the factory builds for a stored type number, an interface identifier or
// an existing model, and what it does when nothing fits. SetUp empties the factory's static
// registrations and adds four test kinds, and TearDown empties them again, so a kind registered
// inside one test does not reach the next. Args() passes the address of FLabel, and the registered
// makers hand that label to the model they build.
class ModelFactory : public ModelTest {
 protected:
  void SetUp() override {
    TObiektModelFabryka::ClearRegistrations();
    Register<TTestRectangleModel>(IObModelRectangle::IID, otRectangle);
    Register<TTestLineModel>(IObModelLine::IID, otLine);
    Register<TTestNumeratorModel>(IObModelNumerator::IID, otNumerator);
    Register<TTestDateTimeModel>(IObModelDateTimeTxt::IID, otDateTime);
  }
  void TearDown() override { TObiektModelFabryka::ClearRegistrations(); }

  template <typename T>
  static void Register(const char* id, TObjectType type) {
    // The maker captures nothing and takes the label from the arguments of each call, so one
    // registration serves models on different labels.
    TObiektModelFabryka::RegisterModelKind(
        id, [](const TModelCreateArgs& args) { return std::make_unique<T>(args.ThLabel); }, type);
  }

  TFakeLabel FLabel;
  TModelCreateArgs Args() { return TModelCreateArgs{&FLabel, QString(), false}; }
};

TEST_F(ModelFactory, MakesTheKindOfEachStoredType) {
  struct Case {
    int type;
    const char* kind;
  };
  // Types 3 and 9 both lead to the numerator kind, as a linked numerator is stored under 9.
  const Case cases[] = {{0, IObModelRectangle::IID},
                        {1, IObModelLine::IID},
                        {3, IObModelNumerator::IID},
                        {9, IObModelNumerator::IID},
                        {6, IObModelDateTimeTxt::IID}};
  for (const Case& c : cases) {
    auto model = TObiektModelFabryka::ObModelFactory(c.type, Args());
    ASSERT_TRUE(model) << c.type;
    EXPECT_EQ(TObiektModelFabryka::KindInterfaceId(*model), c.kind) << c.type;
    // This holds for type 9 too: the advanced number alone does not link a model whose maker set
    // no source.
    EXPECT_FALSE(model->GetLink()) << "a new model has only none sources";
    EXPECT_EQ(model->GetThLabel(), &FLabel);
  }
}

TEST_F(ModelFactory, TypesWithoutAModelGiveNothing) {
  // An unknown number gives null, while a known kind without a maker throws, as the next test
  // shows.
  for (int type : {8, 11, -1, 255}) EXPECT_EQ(TObiektModelFabryka::ObModelFactory(type, Args()), nullptr) << type;
  EXPECT_EQ(TObiektModelFabryka::ObModelFactory(QStringLiteral("{00000000-0000-0000-0000-000000000000}"), Args()),
            nullptr);
}

TEST_F(ModelFactory, AKnownKindThatIsNotRegisteredIsRefusedClearly) {
  // SetUp registers none of these four.
  for (int type : {otBarCode, otAdvancedBarCode, otTextTT, otBitmapPicture}) {
    try {
      TObiektModelFabryka::ObModelFactory(type, Args());
      ADD_FAILURE() << "no exception for type " << type;
    } catch (const EMyException& e) {
      EXPECT_EQ(e.Message(), GetLangText("strNoModelForObjectType") + " " + QString::number(type));
    }
  }
  EXPECT_THROW(TObiektModelFabryka::ObModelFactory(QString(IObModelBarCode::IID), Args()), EMyException);
}

TEST_F(ModelFactory, MakesByInterfaceIdentifierInAnyLetterCase) {
  auto line = TObiektModelFabryka::ObModelFactory(QString(IObModelLine::IID).toLower(), Args());
  ASSERT_TRUE(line);
  EXPECT_EQ(line->GetObjType(), otLine);
}

TEST_F(ModelFactory, AModelOfTheSameKindTestsTheSpecialKindFirst) {
  TTestLineModel line(&FLabel);
  auto fromLine = TObiektModelFabryka::ObModelFactory(line, Args());
  ASSERT_TRUE(fromLine);
  EXPECT_EQ(fromLine->GetObjType(), otLine) << "a line is also a rectangle, but stays a line";
  TTestRectangleModel rectangle(&FLabel);
  EXPECT_EQ(TObiektModelFabryka::ObModelFactory(rectangle, Args())->GetObjType(), otRectangle);
  TThObjectModel plain(&FLabel);
  EXPECT_EQ(TObiektModelFabryka::ObModelFactory(plain, Args()), nullptr) << "no kind";
}

TEST_F(ModelFactory, AdvancedTypesLinkWhenTheCreatedModelHasARealSource) {
  // Replaces the maker from SetUp; the link expected below depends on the newer one being used.
  TObiektModelFabryka::RegisterModelKind(
      IObModelNumerator::IID,
      [](const TModelCreateArgs& args) {
        auto model = std::make_unique<TTestNumeratorModel>(args.ThLabel);
        model->Sources().Put(0, "Price");
        return model;
      },
      otNumerator);
  EXPECT_TRUE(TObiektModelFabryka::ObModelFactory(otAdvancedNumerator, Args())->GetLink());
  // The same source under the plain type stays unlinked, so linking takes both the advanced type
  // and a real source.
  EXPECT_FALSE(TObiektModelFabryka::ObModelFactory(otNumerator, Args())->GetLink());
}
}  // namespace
